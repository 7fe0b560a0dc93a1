// Oru, the companion mascot: state loops and idle activities, each on a 22 × 22 grid
// so the same drawing serves as the 22-point status icon and, blown up without
// smoothing, in the companion's larger views. One body for every picture; only arms,
// legs, face and props change, so it always reads as the same character. The standing
// figure also makes the application icon, with a redrawing of it on a 16 × 16 grid.
#include "AppIcons.h"
#include "ArtCatalog.h"
#include "PixelCanvas.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr int kGrid = 22;
constexpr int kScale = 8;

// Kit colours are exactly the colours skins look for, so they are only ever flat fills.
const QColor kShirt(0xB9, 0x1C, 0x1C);
const QColor kPants(0x1E, 0x3A, 0x8A);
const QColor kHat(0x25, 0x63, 0xEB);

// Everything else keeps well away from the kit, or a skin would repaint it too.
const QColor kInk(0x1B, 0x1F, 0x24);
const QColor kSkin(0xF2, 0xC7, 0xA0);
const QColor kSkinShade(0xD9, 0xA7, 0x7F);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kCheek(0xF4, 0x9C, 0x8B);
const QColor kMouth(0x7A, 0x2E, 0x2E);
const QColor kBoot(0x3A, 0x40, 0x4A);
const QColor kPaper(0xFF, 0xF4, 0xD6);
const QColor kPaperShade(0xE8, 0xD2, 0xA6);
const QColor kLineBlue(0x7D, 0xA7, 0xD9);
const QColor kAmber(0xFF, 0xC5, 0x3D);
const QColor kOrange(0xF0, 0x8A, 0x24);
const QColor kPink(0xF7, 0x9E, 0xC0);
const QColor kGreen(0x2E, 0x9E, 0x5B);
const QColor kGreenShade(0x1F, 0x74, 0x42);
const QColor kCoffee(0x6B, 0x3F, 0x22);
const QColor kMat(0x8E, 0x6F, 0xD8);

using Points = std::vector<std::pair<int, int>>;

// A transparent pixel beside (4-neighbourhood) something drawn becomes ink, so every
// part drawn on a layer of its own gets its own 1-pixel edge, also where it lies in
// front of the body.
void outline(PixelCanvas& layer) {
    const PixelCanvas fills = layer;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (fills.at(x, y).alpha() == 0 && (fills.at(x - 1, y).alpha() || fills.at(x + 1, y).alpha() ||
                                                fills.at(x, y - 1).alpha() || fills.at(x, y + 1).alpha()))
                layer.set(x, y, kInk);
}

PixelCanvas layer() {
    return PixelCanvas(kGrid, kGrid);
}

enum class Eyes { Open, Closed, Happy };
enum class Mouth { Smile, Open, Flat, Small, Grin, Tongue };

struct Pose {
    int dx = 0;   // whole character, to the right
    int lift = 0; // -1 stretches the upper body one row up, +1 squashes it one row down
    Eyes eyes = Eyes::Open;
    int lookX = 0, lookY = 0; // where open eyes look, -1 … 1
    Mouth mouth = Mouth::Smile;
    // How far the boots move from where they stand.
    int leftFootDx = 0, rightFootDx = 0, rightFootDy = 0;
    bool kick = false; // the pose draws the right leg itself
};

// Row of the pompom, the top of the character.
int top(const Pose& p) {
    return 2 + p.lift;
}

void drawEyes(PixelCanvas& c, const Pose& p) {
    const int y = top(p) + 7;
    for (const int ex : {7 + p.dx, 13 + p.dx}) {
        switch (p.eyes) {
        case Eyes::Open: {
            // Looking down lowers the lids, so the eye is one row shorter.
            const int x = ex + p.lookX, y0 = y + (p.lookY < 0 ? -1 : p.lookY > 0 ? 1 : 0);
            c.rect(x, y0, 2, p.lookY > 0 ? 2 : 3, kInk);
            c.set(p.lookX < 0 ? x : x + 1, y0, kWhite);
            break;
        }
        case Eyes::Closed:
            c.hline(ex, ex + 1, y + 2, kInk);
            break;
        case Eyes::Happy: {
            // Three pixels wide, so the right one moves out by one to stay symmetric.
            const int cx = ex > 10 + p.dx ? ex + 1 : ex;
            c.set(cx - 1, y + 2, kInk);
            c.set(cx, y + 1, kInk);
            c.set(cx + 1, y + 2, kInk);
            break;
        }
        }
    }
}

void drawMouth(PixelCanvas& c, const Pose& p) {
    const int y = top(p) + 11, x = 10 + p.dx;
    switch (p.mouth) {
    case Mouth::Smile:
        c.set(x - 1, y - 1, kMouth);
        c.hline(x, x + 1, y, kMouth);
        c.set(x + 2, y - 1, kMouth);
        break;
    case Mouth::Open:
        c.hline(x - 1, x + 2, y - 1, kMouth);
        c.hline(x, x + 1, y, kMouth);
        c.set(x, y, kPink);
        break;
    case Mouth::Flat:
        c.hline(x, x + 1, y - 1, kMouth);
        break;
    case Mouth::Small:
        c.set(x + 1, y - 1, kMouth);
        break;
    case Mouth::Grin:
        c.hline(x - 1, x + 2, y - 1, kMouth);
        c.hline(x, x + 1, y, kMouth);
        break;
    case Mouth::Tongue:
        c.hline(x, x + 1, y - 1, kMouth);
        c.set(x + 1, y, kPink);
        break;
    }
}

// Hat, face, shirt, shorts and boots, outlined as one silhouette.
PixelCanvas body(const Pose& p) {
    PixelCanvas c = layer();
    const int t = top(p), x0 = p.dx;
    // Bobble hat: pompom, crown, white stripe, turn-up.
    c.rect(x0 + 9, t, 4, 2, kWhite);
    c.hline(x0 + 6, x0 + 15, t + 2, kHat);
    c.hline(x0 + 5, x0 + 16, t + 3, kHat);
    c.hline(x0 + 4, x0 + 17, t + 4, kWhite);
    c.hline(x0 + 4, x0 + 17, t + 5, kHat);
    c.rect(x0 + 4, t + 6, 14, 6, kSkin);
    // The shirt reaches down to the shorts, which never move, so a lifted or squashed
    // upper body only changes how much shirt shows. The belly bulges a little.
    c.hline(x0 + 4, x0 + 17, t + 12, kShirt);
    c.rect(x0 + 3, t + 13, 16, 17 - (t + 13), kShirt);
    c.hline(x0 + 8, x0 + 9, t + 12, kWhite);
    c.hline(x0 + 12, x0 + 13, t + 12, kWhite);
    c.set(x0 + 14, t + 14, kAmber);
    // Legs first, so a raised foot tucks its leg under the shorts.
    const auto leg = [&](int lx, int fdx, int fdy) {
        c.hline(lx + fdx, lx + 1 + fdx, 19 + fdy, kSkin);
        c.hline(lx - 1 + fdx, lx + 1 + fdx, 20 + fdy, kBoot);
    };
    leg(x0 + 7, p.leftFootDx, 0);
    if (!p.kick)
        leg(x0 + 13, p.rightFootDx, p.rightFootDy);
    c.hline(x0 + 4, x0 + 17, 17, kPants);
    c.hline(x0 + 5, x0 + 16, 18, kPants);
    outline(c);
    // Seam between the legs, and the hat's shadow on the brow.
    c.hline(x0 + 10, x0 + 11, 18, kInk);
    c.hline(x0 + 4, x0 + 17, t + 6, kSkinShade);
    drawEyes(c, p);
    drawMouth(c, p);
    if (p.eyes != Eyes::Closed) {
        c.set(x0 + 5, t + 10, kCheek);
        c.set(x0 + 16, t + 10, kCheek);
    }
    return c;
}

// An arm as a chain of pixels, the first one the sleeve, the rest skin.
PixelCanvas arm(const Points& path) {
    PixelCanvas c = layer();
    for (std::size_t i = 0; i < path.size(); ++i)
        c.set(path[i].first, path[i].second, i == 0 ? kShirt : kSkin);
    outline(c);
    return c;
}

// Shoulders sit just outside the face outline, on the first shirt row.
Points leftArmDown(const Pose& p) {
    const int t = top(p);
    return {{p.dx + 2, t + 12}, {p.dx + 1, t + 13}, {p.dx + 1, t + 14}};
}
Points rightArmDown(const Pose& p) {
    const int t = top(p);
    return {{p.dx + 19, t + 12}, {p.dx + 20, t + 13}, {p.dx + 20, t + 14}};
}

// Layers behind the body, the body, then layers in front.
PixelCanvas layered(const Pose& p, const std::vector<PixelCanvas>& behind,
                    const std::vector<PixelCanvas>& inFront) {
    PixelCanvas c = layer();
    for (const PixelCanvas& l : behind)
        c.blit(l, 0, 0);
    c.blit(body(p), 0, 0);
    for (const PixelCanvas& l : inFront)
        c.blit(l, 0, 0);
    return c;
}

// The same, blown up to the written size.
QImage compose(const Pose& p, const std::vector<PixelCanvas>& behind,
               const std::vector<PixelCanvas>& inFront) {
    return layered(p, behind, inFront).scaled(kScale);
}

PixelCanvas standingPixels(const Pose& p) {
    return layered(p, {arm(leftArmDown(p)), arm(rightArmDown(p))}, {});
}

QImage standing(const Pose& p) {
    return standingPixels(p).scaled(kScale);
}

// Arms resting against the sides, inside the silhouette, so the character can move two
// columns over and leave room for a sign beside the head.
Points leftArmRest(const Pose& p) {
    const int t = top(p);
    return {{p.dx + 3, t + 12}, {p.dx + 3, t + 13}, {p.dx + 3, t + 14}};
}
Points rightArmRest(const Pose& p) {
    const int t = top(p);
    return {{p.dx + 18, t + 12}, {p.dx + 18, t + 13}, {p.dx + 18, t + 14}};
}

// State loops: frame 0 is the plain sprite name, frames 1–3 the "_f1".."_f3" ones.

QImage idle(int frame) {
    Pose p;
    if (frame == 1)
        p.lift = -1; // breathing in
    if (frame == 3)
        p.eyes = Eyes::Closed;
    return standing(p);
}

QImage waving(int frame) {
    Pose p;
    p.dx = -2;
    p.mouth = Mouth::Open;
    p.lift = frame % 2 ? -1 : 0; // a little hop on every swing
    if (frame == 2)
        p.eyes = Eyes::Happy;
    const int t = top(p);
    // The open hand swings out and back.
    const int palm = frame % 2 ? 18 : 19;
    const Points raised{{17, t + 11},      {18, t + 10},  {18, t + 9},      {palm, t + 8},
                        {palm + 1, t + 8}, {palm, t + 7}, {palm + 1, t + 7}};
    return compose(p, {}, {arm(leftArmRest(p)), arm(raised)});
}

QImage thinking(int frame) {
    Pose p;
    p.dx = -2;
    p.lookX = 1;
    p.lookY = -1;
    p.mouth = Mouth::Small;
    if (frame == 3)
        p.eyes = Eyes::Closed;
    const int t = top(p), x = p.dx;
    const Points chin{{x + 6, t + 14}, {x + 6, t + 13}, {x + 7, t + 12}, {x + 7, t + 11}};
    // Thought bubbles grow one by one, then the thought stays for a blink.
    PixelCanvas bubbles = layer();
    bubbles.set(17, 10, kWhite);
    if (frame >= 1)
        bubbles.rect(18, 6, 2, 2, kWhite);
    if (frame >= 2) {
        bubbles.hline(17, 19, 1, kWhite);
        bubbles.hline(16, 20, 2, kWhite);
        bubbles.hline(17, 19, 3, kWhite);
    }
    outline(bubbles);
    return compose(p, {arm(rightArmDown(p))}, {bubbles, arm(chin)});
}

QImage reading(int frame) {
    Pose p;
    p.lookY = 1;
    p.lookX = frame == 0 ? -1 : frame == 2 ? 1 : 0; // reading along the lines
    p.mouth = Mouth::Small;
    // The notice, held up in front of the shirt; only the hands show, the arms are
    // tucked behind it.
    PixelCanvas card = layer();
    card.rect(8, 15, 6, 6, kWhite);
    card.hline(8, 13, 15, kAmber);
    card.hline(9, 12, 17, kLineBlue);
    card.hline(9, 11, 19, kLineBlue);
    outline(card);
    PixelCanvas hands = layer();
    hands.set(6, 17, kSkin);
    hands.set(15, 17, kSkin);
    outline(hands);
    return compose(p, {}, {card, hands});
}

QImage sleeping(int frame) {
    Pose p;
    p.dx = -2;
    p.eyes = Eyes::Closed;
    p.mouth = Mouth::Small;
    p.lift = frame / 2; // slow breathing, half as fast as the snores
    // Two snores rise in turn beside the head: low, middle, top, gone.
    PixelCanvas z = layer();
    const auto snore = [&z](int stage) {
        static constexpr int xs[] = {17, 18, 17}, ys[] = {9, 5, 1};
        if (stage > 2)
            return;
        const int x = xs[stage], y = ys[stage];
        z.hline(x, x + 3, y, kWhite);
        z.set(x + 2, y + 1, kWhite);
        z.set(x + 1, y + 2, kWhite);
        z.hline(x, x + 3, y + 3, kWhite);
    };
    snore(frame % 4);
    snore((frame + 2) % 4);
    outline(z);
    return compose(p, {}, {arm(leftArmRest(p)), arm(rightArmRest(p)), z});
}

QImage paused(int frame) {
    Pose p;
    p.dx = -2;
    p.mouth = Mouth::Flat;
    if (frame == 3)
        p.eyes = Eyes::Closed;
    PixelCanvas sign = layer();
    sign.rect(16, 1, 5, 5, kAmber);
    for (const auto& [cx, cy] : {std::pair{16, 1}, {20, 1}, {16, 5}, {20, 5}})
        sign.set(cx, cy, Qt::transparent);
    outline(sign);
    sign.vline(17, 2, 4, kInk);
    sign.vline(19, 2, 4, kInk);
    return compose(p, {}, {arm(leftArmRest(p)), arm(rightArmRest(p)), sign});
}

// Idle activities: one still pose each.

QImage writingNotepad() {
    Pose p;
    p.lookX = -1;
    p.lookY = 1;
    p.mouth = Mouth::Tongue; // concentrating
    PixelCanvas pad = layer();
    pad.rect(3, 14, 10, 6, kPaper);
    pad.hline(3, 12, 14, kOrange);
    pad.hline(4, 11, 16, kLineBlue);
    pad.hline(4, 9, 18, kLineBlue);
    outline(pad);
    PixelCanvas pencil = layer();
    pencil.set(18, 11, kPink);
    pencil.set(17, 12, kAmber);
    pencil.set(16, 13, kAmber);
    pencil.set(15, 14, kAmber);
    pencil.set(14, 15, kPaperShade);
    outline(pencil);
    pencil.set(13, 16, kInk); // the lead, on the page
    const Points right{{19, 14}, {18, 14}, {17, 14}};
    return compose(p, {arm(leftArmDown(p))}, {pad, arm(right), pencil});
}

QImage readingBook() {
    Pose p;
    p.lookY = 1;
    // Held up to the chin with the cover towards us, so only the eyes peek over it.
    PixelCanvas book = layer();
    book.rect(5, 13, 12, 4, kGreen);
    book.hline(6, 15, 13, kPaper);   // page edges
    book.rect(12, 14, 3, 2, kAmber); // title label
    outline(book);
    book.vline(10, 13, 16, kGreenShade); // spine
    book.vline(11, 13, 16, kGreenShade);
    const Points left{{2, 14}, {3, 15}, {4, 15}};
    const Points right{{19, 14}, {18, 15}, {17, 15}};
    return compose(p, {}, {book, arm(left), arm(right)});
}

QImage coffeeBreak() {
    Pose p;
    p.dx = -2;
    p.eyes = Eyes::Happy;
    p.mouth = Mouth::Smile;
    PixelCanvas mug = layer();
    mug.rect(18, 9, 3, 4, kWhite);
    mug.hline(18, 20, 9, kCoffee);
    mug.vline(17, 10, 11, kWhite);
    outline(mug);
    PixelCanvas steam = layer();
    steam.set(19, 7, kWhite);
    steam.set(18, 6, kWhite);
    steam.set(19, 5, kWhite);
    steam.set(20, 4, kWhite);
    outline(steam);
    const Points right{{17, 14}, {18, 13}};
    return compose(p, {}, {arm(leftArmRest(p)), steam, arm(right), mug});
}

QImage yogaStretch() {
    Pose p;
    p.lift = -1;
    p.eyes = Eyes::Closed;
    p.mouth = Mouth::Smile;
    p.rightFootDx = -1;
    p.rightFootDy = -1;
    const int t = top(p);
    const Points left{{2, t + 11}, {1, t + 10}, {1, t + 9}, {1, t + 8}, {1, t + 7}};
    const Points right{{19, t + 11}, {20, t + 10}, {20, t + 9}, {20, t + 8}, {20, t + 7}};
    PixelCanvas mat = layer();
    mat.hline(1, 20, 21, kMat);
    return compose(p, {mat}, {arm(left), arm(right)});
}

QImage chasingButterfly() {
    Pose p;
    p.dx = -2;
    p.lookX = 1;
    p.lookY = -1;
    p.mouth = Mouth::Open;
    p.leftFootDx = -1;
    p.rightFootDx = 1;
    p.rightFootDy = -1;
    PixelCanvas fly = layer();
    fly.rect(15, 1, 2, 2, kAmber);
    fly.rect(18, 1, 2, 2, kAmber);
    fly.set(16, 3, kOrange);
    fly.set(18, 3, kOrange);
    outline(fly);
    fly.vline(17, 1, 3, kInk);
    const Points reach{{17, 13}, {18, 12}, {18, 11}, {19, 10}};
    return compose(p, {}, {arm(leftArmRest(p)), fly, arm(reach)});
}

QImage dancing() {
    Pose p;
    p.lift = -1;
    p.eyes = Eyes::Happy;
    p.mouth = Mouth::Open;
    p.leftFootDx = -1;
    p.rightFootDy = -1;
    const int t = top(p);
    const Points up{{2, t + 11}, {1, t + 10}, {1, t + 9}, {1, t + 8}};
    const Points down{{19, t + 12}, {20, t + 13}, {20, t + 14}, {20, t + 15}};
    PixelCanvas notes = layer();
    notes.vline(19, 1, 4, kAmber);
    notes.set(20, 1, kAmber);
    notes.rect(17, 3, 2, 2, kAmber);
    notes.vline(3, 1, 3, kAmber);
    notes.set(2, 3, kAmber);
    outline(notes);
    return compose(p, {}, {arm(up), arm(down), notes});
}

QImage soccerKick() {
    Pose p;
    p.dx = -2;
    p.lookX = 1;
    p.mouth = Mouth::Grin;
    p.kick = true;
    // The kicking leg swings forward from under the shorts, boot up, and the ball
    // has just left it.
    PixelCanvas leg = layer();
    leg.hline(12, 13, 19, kSkin);
    leg.hline(14, 15, 18, kSkin);
    leg.rect(16, 16, 2, 2, kBoot);
    leg.set(16, 18, kBoot);
    outline(leg);
    PixelCanvas ball = layer();
    ball.rect(17, 10, 4, 4, kWhite);
    for (const auto& [cx, cy] : {std::pair{17, 10}, {20, 10}, {17, 13}, {20, 13}})
        ball.set(cx, cy, Qt::transparent);
    outline(ball);
    ball.rect(18, 11, 2, 2, kInk);
    return compose(p, {}, {arm(leftArmRest(p)), leg, ball});
}

} // namespace

PixelCanvas oruStandingPixels() {
    return standingPixels(Pose{});
}

PixelCanvas oruSmallPixels() {
    // Hat, face, shirt and shorts lose a row or two each; the eyes keep two pixels and
    // their glint, the arms hang one pixel out with their own edge, as in the big drawing.
    static const char* const fills[] = {
        "................", //
        "......wwww......", // pompom
        "....hhhhhhhh....", // crown
        "...wwwwwwwwww...", // stripe
        "...hhhhhhhhhh...", // turn-up
        "...ssssssssss...", // the hat's shadow on the brow
        "...SSkwSSkwSS...", // eyes with their glint
        "...SSkkSSkkSS...", //
        "...ScSmSSmScS...", // cheeks, corners of the smile
        "...SSSSmmSSSS...", //
        ".r.rrrwrrwrrr.r.", // sleeves, collar
        ".S.rrrrrrrarr.S.", // hands, crest
        "...pppppppppp...", // shorts
        ".....SS..SS.....", // legs
        "....bbb..bbb....", // boots
        "................", //
    };
    PixelCanvas c(16, 16);
    c.pattern(0, 0, fills, 16, [](char ch) {
        switch (ch) {
        case 'h':
            return kHat;
        case 's':
            return kSkinShade;
        case 'S':
            return kSkin;
        case 'k':
            return kInk;
        case 'w':
            return kWhite;
        case 'c':
            return kCheek;
        case 'm':
            return kMouth;
        case 'r':
            return kShirt;
        case 'a':
            return kAmber;
        case 'p':
            return kPants;
        case 'b':
            return kBoot;
        default:
            return kInk;
        }
    });
    outline(c);
    return c;
}

void registerOruSprites(ArtCatalog& catalog) {
    const auto add = [&](const QString& name, std::function<QImage()> draw) {
        catalog.add(name, QStringLiteral("oru"), std::move(draw));
    };
    const auto loop = [&](const QString& state, QImage (*draw)(int)) {
        add(QStringLiteral("oru_") + state, [draw] { return draw(0); });
        for (int f = 1; f <= 3; ++f)
            add(QStringLiteral("oru_%1_f%2").arg(state).arg(f), [draw, f] { return draw(f); });
    };
    loop(QStringLiteral("idle"), idle);
    loop(QStringLiteral("waving"), waving);
    loop(QStringLiteral("thinking"), thinking);
    loop(QStringLiteral("reading"), reading);
    loop(QStringLiteral("sleeping"), sleeping);
    loop(QStringLiteral("paused"), paused);
    add(QStringLiteral("oru_writing_notepad"), writingNotepad);
    add(QStringLiteral("oru_reading_book"), readingBook);
    add(QStringLiteral("oru_coffee_break"), coffeeBreak);
    add(QStringLiteral("oru_yoga_stretch"), yogaStretch);
    add(QStringLiteral("oru_chasing_butterfly"), chasingButterfly);
    add(QStringLiteral("oru_dancing"), dancing);
    add(QStringLiteral("oru_soccer_kick"), soccerKick);
}
