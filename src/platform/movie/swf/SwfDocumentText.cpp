/*
 * Gathers the text of a document's display tree, placed in stage pixels, and puts it in reading
 * order. The walk starts at the root sprite and descends through nested sprites and buttons,
 * multiplying matrices on the way. Before each descent a remembered check tells whether text lies
 * below, so branches of plain shapes are skipped. One character budget, shared by the whole walk,
 * ends it early.
 */
#include "swf/SwfDocumentText.h"

#include <unordered_map>

namespace zeq::movie::swf {

namespace {

struct Collector {
    int maxDepth = 0;
    // Whether a sprite holds text anywhere below it: most sprites draw shapes only, and a movie may place them
    // thousands of times.
    std::unordered_map<const SpriteChar *, bool> holdsText;
    qint64 charsLeft = 0;  // a text placed many times through sprites must not grow without bound
    std::vector<TextPiece> pieces;

    void add(const TextPiece &piece, const QTransform &m)
    {
        if (charsLeft <= 0)
            return;
        // A piece is taken whole even when it overruns the budget: with 10 left, a piece of 50
        // characters leaves -40, and the next one is refused.
        charsLeft -= piece.text.size();
        pieces.push_back(piece.mapped(m));
    }
    void collect(const SpriteChar &sprite, const QTransform &toStage, int depth);
    bool hasText(const SpriteChar &sprite, int depth);
};

// Looks for text without regard to visibility or clipping, so true only means that collect()
// should descend; collect() does the filtering. The answer is stored by the sprite's address, so
// later placements of the same sprite cost one lookup.
bool Collector::hasText(const SpriteChar &sprite, int depth)
{
    const auto known = holdsText.find(&sprite);
    if (known != holdsText.end())
        return known->second;
    bool found = false;
    for (const Placement &p : sprite.displayList) {
        if (!p.character || found)
            continue;
        switch (p.character->kind) {
        case Character::Kind::Text:
            found = !static_cast<const TextChar *>(p.character)->pieces.empty();
            break;
        case Character::Kind::EditText:
            found = !static_cast<const EditTextChar *>(p.character)->lines.empty();
            break;
        case Character::Kind::Sprite:
        case Character::Kind::Button:
            found = depth < maxDepth && hasText(*static_cast<const SpriteChar *>(p.character), depth + 1);
            break;
        default:
            break;
        }
    }
    holdsText[&sprite] = found;
    return found;
}

void Collector::collect(const SpriteChar &sprite, const QTransform &toStage, int depth)
{
    for (const Placement &p : sprite.displayList) {
        if (charsLeft <= 0)
            return;
        // Placements with a clip depth are masks, which shape what others show and are not drawn
        // themselves.
        if (!p.character || p.clipDepth > 0 || !p.visible)
            continue;
        // QTransform applies the left factor first: the placement's own matrix, then its parent's
        // way to the stage.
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
            if (depth < maxDepth && hasText(*static_cast<const SpriteChar *>(p.character), depth + 1))
                collect(*static_cast<const SpriteChar *>(p.character), m, depth + 1);
            break;
        default:
            break;
        }
    }
}

} // namespace

// The shift is in twips and so must precede the scaling: with the frame's left at 200, x = 300
// becomes 100, then 5 pixels.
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
