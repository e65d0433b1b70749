#include "swf/SwfDocumentText.h"

namespace zeq::movie::swf {

namespace {

struct Collector {
    int maxDepth = 0;
    qint64 charsLeft = 0;  // a text placed many times through sprites must not grow without bound
    std::vector<TextPiece> pieces;

    void add(const TextPiece &piece, const QTransform &m)
    {
        if (charsLeft <= 0)
            return;
        charsLeft -= piece.text.size();
        pieces.push_back(piece.mapped(m));
    }
    void collect(const SpriteChar &sprite, const QTransform &toStage, int depth);
};

void Collector::collect(const SpriteChar &sprite, const QTransform &toStage, int depth)
{
    for (const Placement &p : sprite.displayList) {
        if (charsLeft <= 0)
            return;
        if (!p.character || p.clipDepth > 0 || !p.visible)
            continue;
        const QTransform m = p.matrix * toStage;
        switch (p.character->kind) {
        case Character::Kind::Text: {
            const auto *text = static_cast<const TextChar *>(p.character);
            const QTransform tm = text->matrix * m;
            for (const TextPiece &piece : text->pieces)
                add(piece, tm);
            break;
        }
        case Character::Kind::EditText:
            for (const TextPiece &line : static_cast<const EditTextChar *>(p.character)->lines)
                add(line, m);
            break;
        case Character::Kind::Sprite:
        case Character::Kind::Button:
            if (depth < maxDepth)
                collect(*static_cast<const SpriteChar *>(p.character), m, depth + 1);
            break;
        default:
            break;
        }
    }
}

} // namespace

QString documentText(const Document &doc, const MovieLimits &limits)
{
    // Stage pixels, origin at the frame's top left, as the movie's pictures are.
    const QTransform toStage = QTransform::fromTranslate(-doc.frame.left(), -doc.frame.top())
                               * QTransform::fromScale(1 / 20.0, 1 / 20.0);
    Collector c;
    c.maxDepth = limits.maxSpriteDepth;
    c.charsLeft = limits.maxTextLength;
    c.collect(doc.root, toStage, 0);
    return readingOrder(std::move(c.pieces));
}

} // namespace zeq::movie::swf
