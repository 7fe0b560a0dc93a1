#include "platform/JsonReader.h"

#include <QJsonDocument>
#include <QVariant>
#include <cmath>
#include <limits>

namespace platform {

namespace {

QString typeName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("booleano");
    case QJsonValue::Double:
        return QStringLiteral("número");
    case QJsonValue::String:
        return QStringLiteral("texto");
    case QJsonValue::Array:
        return QStringLiteral("lista");
    case QJsonValue::Object:
        return QStringLiteral("objeto");
    default:
        return QStringLiteral("indefinido");
    }
}

[[noreturn]] void wrongType(const QString& path, const QString& expected, const QJsonValue& got) {
    throw DecodeError(path, QStringLiteral("se esperaba ") + expected + QStringLiteral(" y llegó ") +
                                typeName(got));
}

} // namespace

DecodeError::DecodeError(QString path, QString problem)
    : std::runtime_error((path + QStringLiteral(": ") + problem).toStdString()), path_(std::move(path)),
      problem_(std::move(problem)) {}

QString DecodeError::description() const {
    return path_.isEmpty() ? problem_ : path_ + QStringLiteral(": ") + problem_;
}

qint64 jsonInteger(const QJsonValue& value, const QString& path) {
    if (!value.isDouble())
        wrongType(path, QStringLiteral("entero"), value);
    // Integers are kept whole when the text fits 64 bits (ids beyond 2^53 stay exact).
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    const double d = value.toDouble();
    // 45000 and 45000.0 are the same JSON number; 12.5 is not an integer.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0)
        throw DecodeError(path, QStringLiteral("se esperaba entero y llegó ") + QString::number(d));
    return static_cast<qint64>(d);
}

QString jsonString(const QJsonValue& value, const QString& path) {
    if (!value.isString())
        wrongType(path, QStringLiteral("texto"), value);
    return value.toString();
}

JsonReader::JsonReader(QJsonObject object, QString path)
    : object_(std::move(object)), path_(std::move(path)) {}

JsonReader JsonReader::parseDocument(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeError(QString(), QStringLiteral("JSON no válido en la posición ") +
                                         QString::number(error.offset) + QStringLiteral(" (") +
                                         error.errorString() + QStringLiteral(")"));
    if (!doc.isObject())
        throw DecodeError(QString(), QStringLiteral("el documento no es un objeto JSON"));
    return JsonReader(doc.object());
}

QString JsonReader::pathOf(const QString& key) const {
    return path_.isEmpty() ? key : path_ + QLatin1Char('.') + key;
}

QJsonValue JsonReader::required(const QString& key) const {
    const auto it = object_.constFind(key);
    if (it == object_.constEnd())
        throw DecodeError(pathOf(key), QStringLiteral("falta la clave requerida"));
    if (it->isNull())
        throw DecodeError(pathOf(key), QStringLiteral("la clave requerida es null"));
    return *it;
}

std::optional<QJsonValue> JsonReader::present(const QString& key) const {
    const auto it = object_.constFind(key);
    if (it == object_.constEnd() || it->isNull())
        return std::nullopt;
    return *it;
}

QString JsonReader::string(const QString& key) const {
    return jsonString(required(key), pathOf(key));
}

std::optional<QString> JsonReader::optionalString(const QString& key) const {
    if (auto v = present(key))
        return jsonString(*v, pathOf(key));
    return std::nullopt;
}

qint64 JsonReader::integer(const QString& key) const {
    return jsonInteger(required(key), pathOf(key));
}

std::optional<qint64> JsonReader::optionalInteger(const QString& key) const {
    if (auto v = present(key))
        return jsonInteger(*v, pathOf(key));
    return std::nullopt;
}

namespace {
int checkedInt(qint64 value, const QString& path) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw DecodeError(path, QStringLiteral("entero fuera de rango: ") + QString::number(value));
    return static_cast<int>(value);
}
} // namespace

int JsonReader::int32(const QString& key) const {
    return checkedInt(integer(key), pathOf(key));
}

std::optional<int> JsonReader::optionalInt32(const QString& key) const {
    if (auto value = optionalInteger(key))
        return checkedInt(*value, pathOf(key));
    return std::nullopt;
}

double JsonReader::number(const QString& key) const {
    const QJsonValue v = required(key);
    if (!v.isDouble())
        wrongType(pathOf(key), QStringLiteral("número"), v);
    return v.toDouble();
}

std::optional<double> JsonReader::optionalNumber(const QString& key) const {
    if (auto v = present(key)) {
        if (!v->isDouble())
            wrongType(pathOf(key), QStringLiteral("número"), *v);
        return v->toDouble();
    }
    return std::nullopt;
}

bool JsonReader::boolean(const QString& key) const {
    const QJsonValue v = required(key);
    if (!v.isBool())
        wrongType(pathOf(key), QStringLiteral("booleano"), v);
    return v.toBool();
}

JsonReader JsonReader::child(const QString& key) const {
    const QJsonValue v = required(key);
    if (!v.isObject())
        wrongType(pathOf(key), QStringLiteral("objeto"), v);
    return JsonReader(v.toObject(), pathOf(key));
}

std::optional<JsonReader> JsonReader::optionalChild(const QString& key) const {
    if (auto v = present(key)) {
        if (!v->isObject())
            wrongType(pathOf(key), QStringLiteral("objeto"), *v);
        return JsonReader(v->toObject(), pathOf(key));
    }
    return std::nullopt;
}

QJsonArray JsonReader::array(const QString& key) const {
    const QJsonValue v = required(key);
    if (!v.isArray())
        wrongType(pathOf(key), QStringLiteral("lista"), v);
    return v.toArray();
}

std::optional<QJsonArray> JsonReader::optionalArray(const QString& key) const {
    if (auto v = present(key)) {
        if (!v->isArray())
            wrongType(pathOf(key), QStringLiteral("lista"), *v);
        return v->toArray();
    }
    return std::nullopt;
}

namespace {
QStringList stringsOf(const QJsonArray& array, const QString& path) {
    QStringList out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        out.append(jsonString(array.at(i), path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
    return out;
}

std::vector<JsonReader> objectsOf(const QJsonArray& array, const QString& path) {
    std::vector<JsonReader> out;
    out.reserve(static_cast<size_t>(array.size()));
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString itemPath = path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        const QJsonValue item = array.at(i);
        if (!item.isObject())
            wrongType(itemPath, QStringLiteral("objeto"), item);
        out.emplace_back(item.toObject(), itemPath);
    }
    return out;
}
} // namespace

QStringList JsonReader::stringList(const QString& key) const {
    return stringsOf(array(key), pathOf(key));
}

std::optional<QStringList> JsonReader::optionalStringList(const QString& key) const {
    if (auto a = optionalArray(key))
        return stringsOf(*a, pathOf(key));
    return std::nullopt;
}

std::vector<JsonReader> JsonReader::objects(const QString& key) const {
    return objectsOf(array(key), pathOf(key));
}

std::optional<std::vector<JsonReader>> JsonReader::optionalObjects(const QString& key) const {
    if (auto a = optionalArray(key))
        return objectsOf(*a, pathOf(key));
    return std::nullopt;
}

} // namespace platform
