#pragma once

#include <QString>
#include <QUrl>

// Where the data service lives and the key it expects. The host names are build-time
// values (CMake cache variables TRIBUNEX_VELARION_PRODUCTION_URL / _DEV_URL); both
// default to the bundled substitute service on loopback.
struct VelarionConfig {
    QUrl baseURL;
    QString apiKey;

    // The configuration the application uses.
    static const VelarionConfig& production();
    // A development deployment; nothing in the application selects it.
    static const VelarionConfig& dev();
};
