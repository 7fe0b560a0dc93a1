#pragma once

#include <QString>

namespace platform {

// "Abrir Tribunex al iniciar sesión": the user's XDG autostart entry for the program
// ($XDG_CONFIG_HOME/autostart/vandoro.tribunex.desktop) and the stored switch that asks for it.
//
// The switch says on only while an entry that starts this program is in place. The desktop's own
// startup-applications tool may remove or disable the entry, or add one, while we are not running;
// reconcile() at start-up lets the desktop's choice win. The switch is read from and written to
// the standard defaults store of the moment.
class AutostartEntry {
public:
    static inline const QString preferenceKey = QStringLiteral("oru.openAtLogin.v1");
    static inline const QString fileName = QStringLiteral("vandoro.tribunex.desktop");

    // The user's autostart folder and the running program.
    AutostartEntry();
    // `directory` holds the entry; `programPath` is what it starts.
    AutostartEntry(QString directory, QString programPath);

    const QString& directory() const { return directory_; }
    const QString& programPath() const { return programPath_; }
    QString filePath() const;

    // The stored switch; off until the user turns it on.
    bool isEnabled() const;

    // On writes the entry, off removes it (a symlink at its place is removed, never what it points
    // to). The switch is stored as things end up: on only if the entry was written, and still on if
    // it could not be removed. A failure is logged in one line. Returns the switch.
    bool setEnabled(bool enabled);

    // Brings the switch and the entry into agreement, at start-up:
    // - an entry that is missing or disabled by the desktop turns the switch off, and is left as is;
    // - an entry that starts this program turns it on (the user added it with the desktop's tool);
    // - with the switch on, an entry that starts another program (this one was moved or updated)
    //   is written again for this one; if that fails the switch goes off. With the switch off such
    //   an entry is not ours to change, and it is left as is.
    // Running it again changes nothing. Returns the switch.
    bool reconcile();

    // The Exec value that starts `program` (an absolute path), as the file holds it: quoted when
    // the path has characters a launcher would split or expand, with backslashes, quotes, '$', '`'
    // and '%' escaped. Empty when no desktop entry can carry the path (control characters).
    static QString execValue(const QString& program);
    // The program an Exec value starts, unescaped; empty when the value cannot be read.
    static QString programOfExec(const QString& value);
    // $XDG_CONFIG_HOME/autostart (usually ~/.config/autostart).
    static QString standardDirectory();

private:
    bool write();
    bool remove();
    void store(bool enabled);

    QString directory_;
    QString programPath_;
};

} // namespace platform
