#pragma once

#include <QString>
#include <optional>

namespace ZuvTime {

// "YYYY-MM-DDTHH:MM:SSZ", the seconds cut to whole ones.
QString isoUtc(double secondsSince1970);
// Seconds since 1970 from either a number ("1746644400", "1746644400.5") or an ISO 8601
// date-time; one without an offset is taken as UTC. Nothing for anything else.
std::optional<double> parseInstant(const QString& text);

} // namespace ZuvTime
