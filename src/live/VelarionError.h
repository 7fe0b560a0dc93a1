#pragma once

#include "platform/Result.h"

#include <QString>

// Every failure of a call to the data service, in the words the callers print.
class VelarionError {
public:
    enum class Kind { http, decoding, network, quotaExhausted, notFound };

    static VelarionError http(int statusCode, QString message);
    static VelarionError decoding(QString message);
    // `transport` is the failure of the exchange itself (no connection, time-out, TLS...).
    static VelarionError network(platform::Error transport);
    static VelarionError quotaExhausted();
    static VelarionError notFound();

    Kind kind() const { return kind_; }
    // http: the status; 0 otherwise.
    int statusCode() const { return statusCode_; }
    // http and decoding: the message; network: the transport's description.
    const QString& message() const { return message_; }
    // network: the transport error as the platform reported it.
    const platform::Error& transport() const { return transport_; }

    // "HTTP 500: …", "decoding: …", "network: …", "cuota_diaria_agotada", "fixture_no_encontrado".
    QString description() const;

    bool operator==(const VelarionError&) const = default;

private:
    VelarionError(Kind kind, int statusCode, QString message, platform::Error transport = {});

    Kind kind_;
    int statusCode_ = 0;
    QString message_;
    platform::Error transport_;
};

template <class T> using VelarionResult = platform::Result<T, VelarionError>;
