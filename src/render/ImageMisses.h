#pragma once

#include <QString>

// Image resources the program asked for and could not have: no such file, or a file that does
// not decode. Each is reported in one log line per set of resources, however often it is asked
// for again (the strip asks for its pictures many times a second).
class ImageMisses {
public:
    // The first time `name` misses: "<component> imagen <name> no encontrada" or "... ilegible",
    // then ": " and `consequence` when there is one. Later misses of the name say nothing.
    static void report(const QString& component, const QString& name, const QString& consequence = {});
};
