#pragma once

#include "MovieLimits.h"
#include "swf/SwfDocument.h"
#include "swf/SwfReader.h"

#include <functional>

namespace zeq::movie::swf {

struct FontLookup {
    std::function<const Font *(quint16 id)> byId;
    // An embedded font by name and style; falls back to the same name in another style, or null.
    std::function<const Font *(const QString &name, bool bold, bool italic)> byName;
};

// DefineFont (10), DefineFont2 (48), DefineFont3 (75); the tag body after the header.
bool readDefineFont(Reader &r, int tagCode, Font &font, qint64 *recordBudget);
// DefineFontInfo (13) / DefineFontInfo2 (62), applied to an existing font (the id is read by the caller).
void readDefineFontInfo(Reader &r, int tagCode, Font &font);

std::unique_ptr<TextChar> readDefineText(Reader &r, int tagCode, const FontLookup &fonts);

struct EditTextOptions {
    QString deviceFontFamily;  // family used for device (non-embedded) fonts
    int swfVersion = 10;
    int maxTextLength = 1 << 20;
};
std::unique_ptr<EditTextChar> readDefineEditText(Reader &r, const FontLookup &fonts, const EditTextOptions &opts);

} // namespace zeq::movie::swf
