#pragma once

#include "live/VelarionRecords.h"

#include <QByteArray>
#include <QJsonObject>

// Writers of the service's reply bodies. Every key of a record is written; an absent optional
// field is written as null rather than left out, as the service has always answered.
namespace ZuvJson {

QJsonObject toJson(const HealthResponse& health);
QJsonObject toJson(const QuotaResponse& quota);
QJsonObject toJson(const FixtureSummary& fixture);
QJsonObject toJson(const FixturesListResponse& list);
QJsonObject toJson(const FixtureDetail& fixture);
QJsonObject toJson(const ZUVEvent& event);
QJsonObject toJson(const FixtureDetailResponse& detail);

// Compact UTF-8 bytes of one body.
QByteArray encode(const QJsonObject& body);

} // namespace ZuvJson
