#pragma once

#include "swf/SwfTypes.h"

#include <QString>

#include <vector>

namespace zeq::movie::swf {

// Text of an edit field as paragraphs of characters with their formats: the plain text, or the movie's HTML
// subset (p align, font face/size/color/letterSpacing, b, i, u, br, li, textformat, a, span and entities).

struct TextFormat {
    QString face;
    double size = 240;  // twips
    Rgba color{0, 0, 0, 255};
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double letterSpacing = 0;  // twips
    bool operator==(const TextFormat &o) const = default;
};

struct ParagraphFormat {
    int align = 0;  // 0 left, 1 right, 2 centre, 3 justify
    double leftMargin = 0, rightMargin = 0, indent = 0, leading = 0, blockIndent = 0;
    bool bullet = false;
};

struct TextItem {
    char32_t ch;
    int fmt;
};

struct Paragraph {
    ParagraphFormat pf;
    std::vector<TextItem> items;
    int lastFmt = 0;
};

struct TextParagraphs {
    std::vector<TextFormat> formats;  // unique formats, items refer by index
    std::vector<Paragraph> paragraphs;

    int formatIndex(const TextFormat &f)
    {
        for (size_t i = 0; i < formats.size(); ++i)
            if (formats[i] == f)
                return int(i);
        formats.push_back(f);
        return int(formats.size() - 1);
    }
};

// Parses HTML text into paragraphs; unknown tags are ignored, raw line breaks start paragraphs.
void parseHtml(const QString &html, const TextFormat &base, const ParagraphFormat &basePara, TextParagraphs &st);
// Plain text: one paragraph per line.
void parsePlain(const QString &text, const TextFormat &base, const ParagraphFormat &pf, TextParagraphs &st);

} // namespace zeq::movie::swf
