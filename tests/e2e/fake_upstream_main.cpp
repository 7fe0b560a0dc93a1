// A stand-in for the football data API on a free loopback port, for runs of the real program:
// it answers the data service's questions from a folder of hand-written replies.
//
//   tribunex_fake_upstream --fixtures DIR [--port-file FILE] [--log FILE] [--key KEY]
//
//   GET /fixtures?live=all            DIR/live.json
//   GET /fixtures?date=YYYY-MM-DD     the fixtures of live.json, as that day's list
//   GET /fixtures?id=N                the fixture N of live.json (without events) or detail.json
//   GET /fixtures/events?fixture=N    DIR/events.json when it is about N, else no events
//
// Anything else is a 404. With --key, a request without that x-apisports-key gets the API's
// own error for a missing key. --port-file receives the port once it listens (written whole,
// by a rename); --log receives the target of every request, one a line. Runs until SIGTERM
// or SIGINT.
#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

using Route = LoopbackHttpServer::Route;
using Request = LoopbackHttpServer::Request;

[[noreturn]] void die(const QString& message) {
    std::fprintf(stderr, "tribunex_fake_upstream: %s\n", qPrintable(message));
    std::exit(2);
}

QJsonObject readReply(const QString& dir, const QString& name) {
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        die(QStringLiteral("no se puede leer %1: %2").arg(file.fileName(), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject() || !document.object().value(QStringLiteral("response")).isArray())
        die(QStringLiteral("%1 no es una respuesta con \"response\": %2")
                .arg(file.fileName(), parseError.errorString()));
    return document.object();
}

QJsonArray responseOf(const QJsonObject& reply) {
    return reply.value(QStringLiteral("response")).toArray();
}

Route json(const QJsonObject& body) {
    return Route(200, "application/json", QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QJsonObject envelope(const QString& get, const QJsonObject& parameters, const QJsonArray& response) {
    return QJsonObject{{QStringLiteral("get"), get},
                       {QStringLiteral("parameters"), parameters},
                       {QStringLiteral("errors"), QJsonArray()},
                       {QStringLiteral("results"), response.size()},
                       {QStringLiteral("paging"), QJsonObject{{QStringLiteral("current"), 1}, {QStringLiteral("total"), 1}}},
                       {QStringLiteral("response"), response}};
}

// The API answers a bad question with 200 and its complaint in "errors".
QJsonObject complaint(const QString& get, const QJsonObject& parameters, const QString& field, const QString& message) {
    QJsonObject body = envelope(get, parameters, {});
    body.insert(QStringLiteral("errors"), QJsonObject{{field, message}});
    return body;
}

QJsonObject parametersOf(const QUrlQuery& query) {
    QJsonObject parameters;
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
        parameters.insert(name, value);
    return parameters;
}

std::optional<qint64> fixtureIdOf(const QJsonValue& element) {
    const QJsonValue id = element.toObject().value(QStringLiteral("fixture")).toObject().value(QStringLiteral("id"));
    if (!id.isDouble())
        return std::nullopt;
    return qint64(id.toDouble());
}

std::optional<qint64> idParameter(const QString& text) {
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

struct Replies {
    QJsonObject live;
    QJsonObject detail;
    QJsonObject events;
    QByteArray key; // empty: any key, or none, is accepted

    std::optional<Route> refusal(const Request& request, const QString& get, const QJsonObject& parameters) const {
        if (key.isEmpty() || request.headers.value("x-apisports-key") == key)
            return std::nullopt;
        return json(complaint(get, parameters, QStringLiteral("token"),
                              QStringLiteral("Error/Missing application key. Go to https://dashboard.example to get your key.")));
    }

    Route fixtures(const Request& request) const {
        const QUrlQuery query(QUrl(request.target).query());
        const QJsonObject parameters = parametersOf(query);
        const QString get = QStringLiteral("fixtures");
        if (auto refused = refusal(request, get, parameters))
            return *refused;
        if (query.hasQueryItem(QStringLiteral("live"))) {
            if (query.queryItemValue(QStringLiteral("live")) != QLatin1String("all"))
                return json(complaint(get, parameters, QStringLiteral("live"), QStringLiteral("The Live field must be 'all'.")));
            return json(live);
        }
        if (query.hasQueryItem(QStringLiteral("date"))) {
            const QString day = query.queryItemValue(QStringLiteral("date"));
            if (!QDate::fromString(day, Qt::ISODate).isValid() || day.size() != 10)
                return json(complaint(get, parameters, QStringLiteral("date"),
                                      QStringLiteral("The Date field must contain a valid date (YYYY-MM-DD).")));
            return json(envelope(get, parameters, responseOf(live)));
        }
        if (query.hasQueryItem(QStringLiteral("id"))) {
            const auto id = idParameter(query.queryItemValue(QStringLiteral("id")));
            if (!id)
                return json(complaint(get, parameters, QStringLiteral("id"), QStringLiteral("The Id field must be an integer.")));
            for (const QJsonValue& element : responseOf(live)) {
                if (fixtureIdOf(element) == id) {
                    // A live list's element carries no events: the service must ask for them apart.
                    QJsonObject fixture = element.toObject();
                    fixture.remove(QStringLiteral("events"));
                    return json(envelope(get, parameters, QJsonArray{fixture}));
                }
            }
            for (const QJsonValue& element : responseOf(detail)) {
                if (fixtureIdOf(element) == id)
                    return json(envelope(get, parameters, QJsonArray{element}));
            }
            return json(envelope(get, parameters, {}));
        }
        return json(complaint(get, parameters, QStringLiteral("required"), QStringLiteral("At least one parameter is required.")));
    }

    Route fixtureEvents(const Request& request) const {
        const QUrlQuery query(QUrl(request.target).query());
        const QJsonObject parameters = parametersOf(query);
        const QString get = QStringLiteral("fixtures/events");
        if (auto refused = refusal(request, get, parameters))
            return *refused;
        const auto id = idParameter(query.queryItemValue(QStringLiteral("fixture")));
        if (!id)
            return json(complaint(get, parameters, QStringLiteral("fixture"), QStringLiteral("The Fixture field is required.")));
        const auto about = idParameter(events.value(QStringLiteral("parameters")).toObject().value(QStringLiteral("fixture")).toString());
        if (about == id)
            return json(events);
        return json(envelope(get, parameters, {}));
    }
};

struct Options {
    QString fixtures;
    QString portFile;
    QString log;
    QByteArray key;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (i + 1 >= arguments.size())
            die(QStringLiteral("falta el valor de ") + name);
        const QString value = arguments[++i];
        if (name == QLatin1String("--fixtures"))
            options.fixtures = value;
        else if (name == QLatin1String("--port-file"))
            options.portFile = value;
        else if (name == QLatin1String("--log"))
            options.log = value;
        else if (name == QLatin1String("--key"))
            options.key = value.toUtf8();
        else
            die(QStringLiteral("opción desconocida ") + name);
    }
    if (options.fixtures.isEmpty())
        die(QStringLiteral("uso: tribunex_fake_upstream --fixtures DIR [--port-file FILE] [--log FILE] [--key KEY]"));
    return options;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options = parse(arguments);

    Replies replies;
    replies.live = readReply(options.fixtures, QStringLiteral("live.json"));
    replies.detail = readReply(options.fixtures, QStringLiteral("detail.json"));
    replies.events = readReply(options.fixtures, QStringLiteral("events.json"));
    replies.key = options.key;

    QFile log(options.log);
    if (!options.log.isEmpty() && !log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        die(QStringLiteral("no se puede escribir %1: %2").arg(options.log, log.errorString()));

    // Blocked before the server's threads start, so that they inherit the mask and only this
    // thread takes the signals, from sigtimedwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    LoopbackHttpServer server;
    server.setRoute(QStringLiteral("/fixtures"), [&replies](const Request& r) { return replies.fixtures(r); });
    server.setRoute(QStringLiteral("/fixtures/events"), [&replies](const Request& r) { return replies.fixtureEvents(r); });

    if (!options.portFile.isEmpty()) {
        QSaveFile portFile(options.portFile);
        if (!portFile.open(QIODevice::WriteOnly) || portFile.write(QByteArray::number(server.port()) + '\n') < 0 ||
            !portFile.commit())
            die(QStringLiteral("no se puede escribir %1: %2").arg(options.portFile, portFile.errorString()));
    }
    std::fprintf(stderr, "tribunex_fake_upstream: escuchando en 127.0.0.1:%u\n", unsigned(server.port()));

    // Every request reaches the log, unknown paths too: they are what a broken client sends.
    qsizetype logged = 0;
    const auto writeLog = [&] {
        const QList<Request> seen = server.requests();
        for (; logged < seen.size(); ++logged) {
            if (log.isOpen())
                log.write(seen[logged].target.toUtf8() + '\n');
        }
        if (log.isOpen())
            log.flush();
    };
    const timespec tick{0, 20'000'000};
    int signal = -1;
    while (signal < 0) {
        signal = sigtimedwait(&stopSignals, nullptr, &tick);
        writeLog();
    }
    std::fprintf(stderr, "tribunex_fake_upstream: fin (señal %d)\n", signal);
    return 0;
}
