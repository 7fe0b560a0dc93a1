#include "live/VelarionConfig.h"

namespace {

// Both deployments carry the same development key.
const QString developmentKey = QStringLiteral("riw_oo5dkprsdm_ucjkun_bztzx");

} // namespace

const VelarionConfig& VelarionConfig::production() {
    static const VelarionConfig config{QUrl(QStringLiteral(TRIBUNEX_VELARION_PRODUCTION_URL)),
                                       developmentKey};
    return config;
}

const VelarionConfig& VelarionConfig::dev() {
    static const VelarionConfig config{QUrl(QStringLiteral(TRIBUNEX_VELARION_DEV_URL)), developmentKey};
    return config;
}
