#include "live/VelarionError.h"

VelarionError::VelarionError(Kind kind, int statusCode, QString message, platform::Error transport)
    : kind_(kind), statusCode_(statusCode), message_(std::move(message)), transport_(std::move(transport)) {}

VelarionError VelarionError::http(int statusCode, QString message) {
    return {Kind::http, statusCode, std::move(message)};
}

VelarionError VelarionError::decoding(QString message) {
    return {Kind::decoding, 0, std::move(message)};
}

VelarionError VelarionError::network(platform::Error transport) {
    QString text = transport.description;
    return {Kind::network, 0, std::move(text), std::move(transport)};
}

VelarionError VelarionError::quotaExhausted() {
    return {Kind::quotaExhausted, 0, {}};
}

VelarionError VelarionError::notFound() {
    return {Kind::notFound, 0, {}};
}

QString VelarionError::description() const {
    switch (kind_) {
    case Kind::http:
        return QStringLiteral("HTTP ") + QString::number(statusCode_) + QStringLiteral(": ") + message_;
    case Kind::decoding:
        return QStringLiteral("decoding: ") + message_;
    case Kind::network:
        return QStringLiteral("network: ") + message_;
    case Kind::quotaExhausted:
        return QStringLiteral("cuota_diaria_agotada");
    case Kind::notFound:
        return QStringLiteral("fixture_no_encontrado");
    }
    return {};
}
