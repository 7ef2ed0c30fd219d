// UI sprites painted from signed-distance shapes, anti-aliased by their distance to the edge.
#include "content/art/ui_sprites.h"

#include "content/art/enemy_mesh.h"
#include "content/art/gear_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace gw {
namespace {

using glm::vec2;
using glm::vec3;
using Shape = std::function<float(vec2)>;  // distance in pixels, negative inside
using Paint = std::function<vec3(vec2)>;   // colour at a point

// Paints the interface's panels, bars, coins, gear icons and enemy icons in code and keeps them in
// one library shared by the process. Apart from the glow, a picture is a stack of layers: a Shape
// gives a distance, a Paint gives a colour, and Painter blends the result over what is there, so
// the order of Shadow and Fill calls is the drawing order. Adding to a distance shrinks a shape
// and subtracting grows it, which is how edges and outlines come from one function. Finish turns
// the float pixels into a named sprite, and MakeUiSprites collects them.
constexpr float kPi = std::numbers::pi_v<float>;

// Shapes. Points are pixels from the sprite centre, y up.
float Circle(vec2 p, float r) { return glm::length(p) - r; }

// `half` includes the rounding: the box is shrunk by r, measured, then grown back. With half
// (58,58) and r 40, the point (58,0) gives q = (40,-18) and a distance of 40 - 40 = 0. r must not
// exceed either half size; when it equals the shorter one the ends are fully round.
float RoundBox(vec2 p, vec2 half, float r) {
    const vec2 q = glm::abs(p) - half + r;
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(vec2 p, vec2 a, vec2 b, float thickness) {
    const vec2 pa = p - a;
    const vec2 ba = b - a;
    // Position of the nearest point along the segment, clamped so that the ends become round caps.
    // a and b must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    // `thickness` is the full width, hence the half.
    return glm::length(pa - ba * h) - thickness * 0.5f;
}

// Exact distance to a simple polygon.
float Polygon(vec2 p, const std::vector<vec2>& v) {
    // Works with squared distances and takes one root at the end. The list must not be empty.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i and starts at the last corner, which closes the polygon. Neighbouring corners
    // must differ, since the edge's squared length is a divisor.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // Flips the sign for each edge crossed by a ray from p, so an odd number of crossings
        // means inside, for either winding. The >= and < pair makes a corner shared by two edges
        // count once when the ray passes through it.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Turns the point counter-clockwise. Applied to a sample point before measuring, it makes the
// drawn shape turn clockwise.
vec2 Rotate(vec2 p, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// A gear: a disc with trapezoid teeth, folded so only the nearest tooth counts;
// `tipShare` is the tip's width over the root's.
float ToothedDisc(vec2 p, int teeth, float rootRadius, float tipRadius, float tipShare) {
    const float sector = 2.0f * kPi / static_cast<float>(teeth);
    float angle = std::atan2(p.y, p.x);
    // Folds the angle to within half a sector of zero, so one tooth on the x axis stands for them
    // all. With 12 teeth a sector is 30 degrees, and 50 degrees becomes 50 - 60 = -10.
    angle = angle - sector * std::floor(angle / sector + 0.5f);
    const vec2 q = glm::length(p) * vec2(std::cos(angle), std::sin(angle));
    // The tooth's root spans about three tenths of a sector on either side of its middle, leaving
    // the rest as the gap.
    const float rootHalf = rootRadius * std::sin(sector * 0.3f);
    const float tipHalf = rootHalf * tipShare;
    // The tip corners stop 2 pixels short because the offset below grows the tooth back out to
    // tipRadius. The root starts inside the disc, so the two join without a seam.
    const float tooth = Polygon(q, {{rootRadius - 6.0f, -rootHalf},
                                    {tipRadius - 2.0f, -tipHalf},
                                    {tipRadius - 2.0f, tipHalf},
                                    {rootRadius - 6.0f, rootHalf}}) -
                        2.0f;  // rounded tips
    return std::min(Circle(p, rootRadius), tooth);
}

vec3 Scale(vec3 c, float k) { return glm::clamp(c * k, 0.0f, 1.0f); }
vec3 Mix(vec3 a, vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Premultiplied float pixels, composited layer over layer.
class Painter {
public:
    Painter(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), glm::vec4(0.0f)) {}

    // Coverage falls from 1 to 0 across one pixel at the shape's edge.
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f) {
        Layer(shape, 0.5f, [&](vec2 p, float d, glm::vec4& px) {
            // An edge through the pixel centre, d = 0, gives 0.5; d = -0.5 or less gives 1, and d
            // = 0.5 gives 0. That is why half a pixel is enough reach for Layer.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f) * opacity;
            if (coverage > 0.0f) Over(px, paint(p), coverage);
        });
    }
    // A soft shadow: opacity fades over `blur` pixels outside the shape.
    void Shadow(const Shape& shape, float blur, float opacity) {
        Layer(shape, blur, [&](vec2, float d, glm::vec4& px) {
            // Full strength inside the shape, and the square makes the fade drop quickly: halfway
            // through the blur, t = 0.5 leaves a quarter of the opacity. `blur` is a divisor and
            // must be above zero.
            const float t = std::clamp(1.0f - d / blur, 0.0f, 1.0f);
            const float coverage = opacity * t * t;
            if (coverage > 0.0f) Over(px, vec3(0.0f), coverage);
        });
    }

    Sprite Finish(std::string name, SpriteBorder border = {}) const {
        Sprite sprite;
        sprite.name = std::move(name);
        sprite.width = width_;
        sprite.height = height_;
        sprite.border = border;
        sprite.rgba.reserve(pixels_.size() * 4);
        for (const glm::vec4& px : pixels_) {
            const float a = px.w;
            // Divides the alpha back out, since the sprite stores straight colour. Untouched
            // pixels have no alpha to divide by and become transparent black.
            const vec3 straight = a > 0.0f ? vec3(px) / a : vec3(0.0f);
            for (float c : {straight.x, straight.y, straight.z, a}) {
                // Adding a half rounds to the nearest byte: 0.5 becomes 128. The clamp comes first
                // because converting an out-of-range float to a byte is undefined.
                sprite.rgba.push_back(static_cast<std::uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f));
            }
        }
        return sprite;
    }

private:
    // Calls f(point, distance, pixel) where the shape reaches within `reach`
    // of a pixel. Shapes are true distances (they change by at most a pixel
    // per pixel), so one sample tells whether a block of pixels lies wholly
    // outside, skipped, or wholly inside, given a distance far below zero.
    template <class F>
    void Layer(const Shape& shape, float reach, F&& f) {
        constexpr int kBlock = 8;
        // Pixel centres lie up to 3.5 from the middle of a block on each axis, so the farthest is
        // about 4.95 away.
        constexpr float kBlockReach = 5.0f;  // centre to the farthest pixel centre of a block
        for (int by = 0; by < height_; by += kBlock) {
            for (int bx = 0; bx < width_; bx += kBlock) {
                // The half taken off here is put back by Point, so the sample lands in the middle
                // of the block.
                const float d = shape(Point(static_cast<float>(bx + kBlock / 2) - 0.5f,
                                            static_cast<float>(by + kBlock / 2) - 0.5f));
                // For Fill, whose reach is 0.5, a block is skipped beyond 5.5 pixels outside and
                // counts as wholly inside from 5.5 pixels within.
                if (d - kBlockReach > reach) continue;
                const bool inside = d + kBlockReach < -reach;
                // The limits trim the last blocks when the size is not a multiple of eight.
                for (int y = by; y < std::min(by + kBlock, height_); ++y) {
                    for (int x = bx; x < std::min(bx + kBlock, width_); ++x) {
                        const vec2 p = Point(static_cast<float>(x), static_cast<float>(y));
                        // Inside a full block the shape is not evaluated again; the large negative
                        // distance clamps to full coverage in both Fill and Shadow.
                        f(p, inside ? -1e6f : shape(p), pixels_[static_cast<std::size_t>(y * width_ + x)]);
                    }
                }
            }
        }
    }
    // Pixel (x, y), top row first, to the centre-origin, y-up frame.
    vec2 Point(float x, float y) const {
        // Measures from pixel centres: in a 128 wide sprite x runs from -63.5 to 63.5, and row 0
        // has y = 63.5 when the height is 128.
        return {x + 0.5f - static_cast<float>(width_) * 0.5f, static_cast<float>(height_) * 0.5f - y - 0.5f};
    }
    static void Over(glm::vec4& px, vec3 color, float alpha) {
        // Because colour is premultiplied, one formula serves colour and alpha alike: two layers
        // of 0.5 leave an alpha of 0.75.
        px = glm::vec4(color * alpha, alpha) + px * (1.0f - alpha);
    }

    int width_;
    int height_;
    std::vector<glm::vec4> pixels_;
};

Paint Solid(vec3 c) {
    // Captures by value, as the returned Paint outlives this call.
    return [c](vec2) { return c; };
}
// Top colour at y = top, bottom colour at y = -top.
Paint Vertical(vec3 topColor, vec3 bottomColor, float top) {
    // The height is taken in the sprite's frame, not the shape's, so moving a shape moves it
    // through the gradient. Beyond +top or -top Mix clamps to the end colours. `top` must not be
    // zero.
    return [=](vec2 p) { return Mix(bottomColor, topColor, (p.y / top + 1.0f) * 0.5f); };
}

SpriteBorder Even(int pixels) { return {pixels, pixels, pixels, pixels}; }

// Near white so the Image colour tints it: a dark edge, a bright rim, a calmer face.
Sprite MakePanel() {
    Painter paint(128, 128);
    const auto body = [](vec2 p) { return RoundBox(p - vec2(0, 1), {58, 58}, 40); };
    paint.Shadow([](vec2 p) { return RoundBox(p - vec2(0, -2), {59, 59}, 40); }, 5.0f, 0.5f);
    paint.Fill(body, Solid(vec3(0.30f)));
    // Shrinking the body by 2 leaves a dark edge 2 pixels wide from the layer below.
    paint.Fill([&](vec2 p) { return body(p) + 2.0f; }, Vertical(vec3(1.0f), vec3(0.78f), 58));
    // Covers all but a bright rim: 5 pixels at the sides, 6 at the top and 4 at the bottom, since
    // this box is centred and the body sits 1 higher.
    paint.Fill([](vec2 p) { return RoundBox(p - vec2(0, 0), {51, 51}, 33); }, Vertical(vec3(0.80f), vec3(0.72f), 58));
    // The rounded corners end within 47 pixels of the sprite's sides, inside the border of 50, so
    // the middle part holds straight edges alone.
    return paint.Finish("Panel", Even(50));
}

Sprite MakeButton() {
    Painter paint(128, 128);
    paint.Shadow([](vec2 p) { return RoundBox(p - vec2(0, -3), {58, 56}, 36); }, 5.0f, 0.5f);
    // The lip below reads as the button's depth.
    paint.Fill([](vec2 p) { return RoundBox(p - vec2(0, -2), {58, 58}, 36); }, Solid(vec3(0.52f)));
    // Its bottom edge is at y = -50 and the lip's at -60, so 10 pixels of the darker lip show
    // beneath it. At the top the face reaches 2 pixels higher and hides the lip.
    const auto face = [](vec2 p) { return RoundBox(p - vec2(0, 4), {58, 54}, 36); };
    paint.Fill(face, Vertical(vec3(1.0f), vec3(0.80f), 58));
    // Gloss on the upper half.
    paint.Fill([](vec2 p) { return RoundBox(p - vec2(0, 32), {48, 20}, 20); }, Solid(vec3(1.0f)), 0.22f);
    return paint.Finish("Button", Even(46));
}

// A pill; 9-sliced so any length keeps round ends.
Sprite MakeBar(bool fill) {
    Painter paint(96, 64);
    // The radius equals the half height, giving half-round ends. Each takes 2 pixels of margin and
    // 30 of curve, which fits in the border of 36.
    const auto pill = [](vec2 p) { return RoundBox(p, {46, 30}, 30); };
    if (!fill) {
        paint.Fill(pill, Solid(vec3(0.16f)));
        // Darker at the top than at the bottom, the reverse of the fill's gradient, so the empty
        // track looks sunken.
        paint.Fill([&](vec2 p) { return pill(p) + 3.0f; }, Vertical(vec3(0.32f), vec3(0.46f), 30));
        return paint.Finish("Bar", {36, 28, 36, 28});
    }
    paint.Fill(pill, Vertical(vec3(1.0f), vec3(0.74f), 30));
    paint.Fill([](vec2 p) { return RoundBox(p - vec2(0, 13), {38, 8}, 8); }, Solid(vec3(1.0f)), 0.45f);
    return paint.Finish("BarFill", {36, 28, 36, 28});
}

Sprite MakeCoin() {
    Painter paint(128, 128);
    const vec3 dark(0.62f, 0.36f, 0.04f);
    const vec3 gold(1.0f, 0.80f, 0.22f);
    const vec3 light(1.0f, 0.93f, 0.55f);
    paint.Shadow([](vec2 p) { return Circle(p - vec2(0, -3), 59); }, 4.0f, 0.4f);
    // Discs of falling radius, each leaving a ring of the one before: 4 pixels of dark edge, 12 of
    // rim, then 4 with the gradient reversed, which reads as a step down to the face.
    paint.Fill([](vec2 p) { return Circle(p, 60); }, Solid(dark));
    paint.Fill([](vec2 p) { return Circle(p, 56); }, Vertical(light, vec3(0.93f, 0.62f, 0.10f), 56));
    paint.Fill([](vec2 p) { return Circle(p, 44); }, Vertical(vec3(0.86f, 0.56f, 0.08f), gold, 44));
    paint.Fill([](vec2 p) { return Circle(p, 40); }, Vertical(gold, vec3(0.98f, 0.70f, 0.16f), 40));
    // An embossed star: a shadow line below, the face above.
    std::vector<vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? 26.0f : 11.0f;
        // Starts at 90 degrees and steps by 36, so a tip points straight up and tips at 26
        // alternate with notches at 11.
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5.0f;
        star.push_back(r * vec2(std::cos(a), std::sin(a)));
    }
    // Drawn first and 2 pixels lower, so the light star leaves only its lower edges showing.
    paint.Fill([&](vec2 p) { return Polygon(p - vec2(0, -2), star); }, Solid(dark));
    paint.Fill([&](vec2 p) { return Polygon(p, star); }, Solid(light));
    // Shine.
    paint.Fill([](vec2 p) { return RoundBox(Rotate(p - vec2(-24, 26), 0.7f), {14, 5}, 5); }, Solid(vec3(1.0f)), 0.55f);
    return paint.Finish("Coin");
}

std::vector<vec2> Bolt(float s, vec2 at = vec2(0.0f)) {
    std::vector<vec2> v{{4, 26}, {-15, -3}, {-2, -3}, {-7, -26}, {15, 5}, {2, 5}};
    // Scales about the origin before moving, so `at` stays in pixels. The bolt is 26 high on each
    // side of the origin at scale 1.
    for (vec2& p : v) p = p * s + at;
    return v;
}

Sprite MakeEnergy() {
    Painter paint(128, 128);
    paint.Shadow([](vec2 p) { return Circle(p - vec2(0, -3), 59); }, 4.0f, 0.4f);
    paint.Fill([](vec2 p) { return Circle(p, 60); }, Solid(vec3(0.05f, 0.22f, 0.50f)));
    paint.Fill([](vec2 p) { return Circle(p, 55); }, Vertical(vec3(0.35f, 0.80f, 1.0f), vec3(0.10f, 0.42f, 0.90f), 55));
    const std::vector<vec2> bolt = Bolt(1.55f, {0, 0});
    // Grown by 1 and lowered by 3, this darker copy shows around and below the bright bolt painted
    // next.
    paint.Fill([&](vec2 p) { return Polygon(p - vec2(0, -3), bolt) - 1.0f; }, Solid(vec3(0.04f, 0.18f, 0.42f)), 0.8f);
    // The bolt reaches about 40 pixels up and down at this scale, so the gradient to 40 spans its
    // full height.
    paint.Fill([&](vec2 p) { return Polygon(p, bolt); },
               Vertical(vec3(1.0f, 1.0f, 0.75f), vec3(1.0f, 0.80f, 0.15f), 40));
    return paint.Finish("Energy");
}

// A heart for healing: two lobes over a point, with a dark edge and a shine.
Sprite MakeHeart() {
    Painter paint(128, 128);
    const auto heart = [](vec2 p) {
        // Folds the left half onto the right, so one lobe is described and the other is its mirror
        // image.
        const vec2 q(std::abs(p.x), p.y);
        const float lobe = Circle(q - vec2(22, 14), 28);
        const float point = Polygon(q, {{0, -54}, {46.5f, 4}, {0, 30}});
        return std::min(lobe, point);
    };
    paint.Shadow([&](vec2 p) { return heart(p - vec2(0, -3)); }, 4.0f, 0.45f);
    paint.Fill(heart, Solid(vec3(0.45f, 0.04f, 0.10f)));
    paint.Fill([&](vec2 p) { return heart(p) + 4.0f; },
               Vertical(vec3(1.0f, 0.45f, 0.52f), vec3(0.86f, 0.12f, 0.22f), 50));
    // Measured from the unfolded point, so the shine appears on the left lobe alone.
    paint.Fill([](vec2 p) { return RoundBox(Rotate(p - vec2(-24, 22), 0.8f), {12, 5}, 5); }, Solid(vec3(1.0f)), 0.6f);
    return paint.Finish("Heart");
}

// A hit: a jagged burst with a dark edge, a hot face and a light core.
Sprite MakeDamage() {
    Painter paint(128, 128);
    std::vector<vec2> burst;
    for (int i = 0; i < 18; ++i) {
        // Nine spikes reach 58; the notches between them go by turns to 30 (i = 1, 5, 9) and 36 (i
        // = 3, 7, 11), which keeps the burst from looking like a regular star.
        const float r = i % 2 == 0 ? 58.0f : (i % 4 == 1 ? 30.0f : 36.0f);
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 9.0f;
        burst.push_back(r * vec2(std::cos(a), std::sin(a)));
    }
    const auto shape = [&burst](vec2 p) { return Polygon(p, burst); };
    paint.Shadow([&](vec2 p) { return shape(p - vec2(0, -3)); }, 4.0f, 0.45f);
    paint.Fill(shape, Solid(vec3(0.35f, 0.06f, 0.02f)));
    paint.Fill([&](vec2 p) { return shape(p) + 4.0f; },
               Vertical(vec3(1.0f, 0.72f, 0.20f), vec3(0.92f, 0.24f, 0.08f), 50));
    paint.Fill([](vec2 p) { return Circle(p, 14); }, Solid(vec3(1.0f, 0.95f, 0.75f)));
    return paint.Finish("Damage");
}

// A soft white disc fading to nothing, for halos behind highlights.
Sprite MakeGlow() {
    Sprite sprite;
    sprite.name = "Glow";
    sprite.width = sprite.height = 128;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // 63.5 is the middle of a 128 pixel grid. Dividing by 63 puts the outermost rows and
            // columns at r above 1, so the glow has faded out before the sprite ends.
            const float r = glm::length(vec2(static_cast<float>(x) - 63.5f, static_cast<float>(y) - 63.5f)) / 63.0f;
            const float t = std::clamp(1.0f - r, 0.0f, 1.0f);
            // Smoothstep: level at the centre and at the rim, with half strength at half the
            // radius.
            const float alpha = t * t * (3.0f - 2.0f * t);
            // Written straight to bytes without Painter. The colour stays white even where alpha
            // is zero, whereas Finish writes black there.
            sprite.rgba.insert(sprite.rgba.end(), {255, 255, 255, static_cast<std::uint8_t>(alpha * 255.0f + 0.5f)});
        }
    }
    return sprite;
}

// A card frame: a thick coloured border around a darker inner face.
Sprite MakeCardFrame(const std::string& name, vec3 top, vec3 bottom, vec3 inner) {
    Painter paint(128, 128);
    paint.Shadow([](vec2 p) { return RoundBox(p - vec2(0, -2), {59, 59}, 22); }, 4.0f, 0.45f);
    const auto outer = [](vec2 p) { return RoundBox(p, {60, 60}, 22); };
    // Edge and inner step are darkened from `bottom`, so the caller supplies three colours and
    // gets a matching frame.
    paint.Fill(outer, Solid(Scale(bottom, 0.45f)));
    paint.Fill([&](vec2 p) { return outer(p) + 2.5f; }, Vertical(top, bottom, 60));
    paint.Fill([](vec2 p) { return RoundBox(p, {47, 47}, 13); }, Solid(Scale(bottom, 0.4f)));
    paint.Fill([](vec2 p) { return RoundBox(p, {45, 45}, 11); }, Vertical(inner, Scale(inner, 0.6f), 45));
    // A light edge along the top of the border.
    paint.Fill([](vec2 p) { return RoundBox(p - vec2(0, 55), {38, 2}, 2); }, Solid(vec3(1.0f)), 0.45f);
    return paint.Finish(name, Even(52));
}

// The symbol in the middle of each gear icon, about 50 pixels across.
Shape GearSymbol(const std::string& title) {
    // Each branch returns a closure that owns what it needs, since the caller keeps it after this
    // call. Parts are joined by taking the smallest distance. A title that matches no branch falls
    // through to the "x2" at the end.
    if (title == "mainGear") {  // crown
        return [](vec2 p) {
            const float body = Polygon(p, {{-21, -14}, {21, -14}, {24, 13}, {11, 1}, {0, 18}, {-11, 1}, {-24, 13}});
            // Balls sitting 2 pixels above the crown's three peaks at (-24,13), (0,18) and
            // (24,13).
            const float tips =
                std::min({Circle(p - vec2(-24, 15), 4), Circle(p - vec2(0, 20), 4), Circle(p - vec2(24, 15), 4)});
            return std::min({body, tips, RoundBox(p - vec2(0, -18), {21, 3}, 1.5f)});
        };
    }
    if (title == "meleeGear") {  // sword, pointing up and right
        return [](vec2 p) {
            // The sword is described upright in q. A sample on the up-right diagonal turns onto
            // q's y axis, so the blade is drawn along that diagonal.
            const vec2 q = Rotate(p, kPi * 0.25f);
            const float blade = Polygon(q, {{-4.5f, -6}, {4.5f, -6}, {4.5f, 17}, {0, 25}, {-4.5f, 17}});
            const float guard = RoundBox(q - vec2(0, -9), {13, 3}, 2);
            const float grip = RoundBox(q - vec2(0, -17), {2.5f, 6}, 1);
            return std::min({blade, guard, grip, Circle(q - vec2(0, -25), 4)});
        };
    }
    if (title == "rangeGear") {  // arrow through a dot
        return [](vec2 p) {
            const float shaft = Segment(p, {-17, -17}, {12, 12}, 4.5f);
            const float head = Polygon(p, {{22, 22}, {3, 16}, {16, 3}});
            // Two short strokes from the shaft's tail, one up and one to the right, equally spread
            // about its 45 degree line.
            const float fletch = std::min(Segment(p, {-17, -17}, {-17, -6}, 4), Segment(p, {-17, -17}, {-6, -17}, 4));
            const float dot = Circle(p - vec2(-2, -2), 7);
            return std::min({shaft, head, fletch, dot});
        };
    }
    if (title == "areaGear") {  // burst
        // Built once and copied into the closure, so the corners are not recomputed for each
        // sample. Sixteen corners alternating between 25 and 11 make eight rays.
        std::vector<vec2> star;
        for (int i = 0; i < 16; ++i) {
            const float r = i % 2 == 0 ? 25.0f : 11.0f;
            const float a = static_cast<float>(i) * kPi / 8.0f;
            star.push_back(r * vec2(std::cos(a), std::sin(a)));
        }
        return [star](vec2 p) { return Polygon(p, star); };
    }
    if (title == "teslaGear") {  // bolt
        return [](vec2 p) { return Polygon(p, Bolt(0.95f)); };
    }
    if (title == "healerGear") {  // cross
        return [](vec2 p) { return std::min(RoundBox(p, {7, 21}, 2.5f), RoundBox(p, {21, 7}, 2.5f)); };
    }
    if (title == "energyGear") {  // bolt in a circle
        return [](vec2 p) {
            // The absolute value turns the disc into a band 5 pixels wide, from radius 19.5 to
            // 24.5. The bolt at 0.62 stays within about 16.5 of the centre and does not touch it.
            const float ring = std::abs(Circle(p, 22)) - 2.5f;
            return std::min(ring, Polygon(p, Bolt(0.62f)));
        };
    }
    // multiplierGear: "x2"
    return [](vec2 p) {
        const float cross = std::min(Segment(p, {-22, -9}, {-7, 8}, 5), Segment(p, {-22, 8}, {-7, -9}, 5));
        const vec2 c(11, 6);
        const vec2 d = p - c;
        // The 2's hook: the ring above a cut a little below its middle, then a diagonal and a foot.
        const float hook = std::max(std::abs(Circle(d, 8)) - 2.5f, -(d.y + 4.5f));
        // Starts at an offset of (6.2, -5), about 8 from c and so on the middle of the ring's
        // stroke, and ends where the foot begins.
        const float diagonal = Segment(p, c + vec2(6.2f, -5.0f), {3, -11}, 5);
        const float foot = Segment(p, {3, -11}, {20, -11}, 5);
        return std::min({cross, hook, diagonal, foot});
    };
}

Sprite MakeGearIcon(const std::string& title, vec3 color) {
    Painter paint(128, 128);
    // The outline of the gear in the scene: its tooth count and tooth shape.
    const GearShape shape = GearShapeFor(title);
    const int teeth = shape.toothCount;
    // A ratio of half widths carries the mesh's tooth taper over to pixels, whatever the mesh's
    // scale. ToothedDisc applies it to its own root width.
    const float tipShare = shape.tipHalfWidth / kGearRootHalfWidth;
    const auto gear = [=](vec2 p) { return ToothedDisc(p, teeth, 49, 61, tipShare); };
    paint.Shadow([&](vec2 p) { return gear(p - vec2(0, -3)); }, 4.0f, 0.45f);
    paint.Fill(gear, Solid(Scale(color, 0.35f)));
    paint.Fill([&](vec2 p) { return gear(p) + 3.0f; },
               Vertical(Mix(color, vec3(1.0f), 0.35f), Scale(color, 0.72f), 60));
    // A groove inside the teeth, and the dark hub the symbol sits on.
    paint.Fill([](vec2 p) { return std::abs(Circle(p, 38)) - 1.5f; }, Solid(Scale(color, 0.5f)), 0.7f);
    paint.Fill([](vec2 p) { return Circle(p, 33); }, Solid(Scale(color, 0.28f)));
    paint.Fill([](vec2 p) { return Circle(p, 30); }, Vertical(Scale(color, 0.42f), Scale(color, 0.22f), 30));
    const Shape symbol = GearSymbol(title);
    // A half-opaque black copy 2 pixels lower, painted first so that it shows as the symbol's
    // shadow.
    paint.Fill([&](vec2 p) { return symbol(p - vec2(0, -2)); }, Solid(vec3(0.0f)), 0.5f);
    paint.Fill(symbol, Vertical(vec3(1.0f), Mix(color, vec3(1.0f), 0.6f), 26));
    // Named by the title, the same string GearIconTitles lists, so those titles find their sprites
    // in the library.
    return paint.Finish(title);
}

// A padlock over a card that cannot be bought.
Sprite MakeLock() {
    Painter paint(128, 128);
    const vec3 steel(0.78f, 0.82f, 0.90f);
    const auto shackle = [](vec2 p) {
        const vec2 q = p - vec2(0, 14);
        // A ring from radius 20 to 34, cut off below q.y = 0 to leave the upper half.
        const float arch = std::max(std::abs(Circle(q, 27)) - 7.0f, -q.y);
        // Centred at 27 to each side and 14 wide, the legs match the ring's 20 to 34. They overlap
        // the arch by 2 pixels and run down behind the body, whose top is at y = 8.
        const float legs = std::min(RoundBox(p - vec2(-27, 6), {7, 10}, 2), RoundBox(p - vec2(27, 6), {7, 10}, 2));
        return std::min(arch, legs);
    };
    const auto body = [](vec2 p) { return RoundBox(p - vec2(0, -26), {44, 34}, 9); };
    paint.Shadow([&](vec2 p) { return std::min(shackle(p - vec2(0, -3)), body(p - vec2(0, -3))); }, 4.0f, 0.45f);
    paint.Fill(shackle, Solid(Scale(steel, 0.45f)));
    paint.Fill([&](vec2 p) { return shackle(p) + 2.5f; }, Vertical(vec3(1.0f), steel, 40));
    // Painted after the shackle so that it covers the ends of the legs.
    paint.Fill(body, Solid(vec3(0.40f, 0.26f, 0.04f)));
    paint.Fill([&](vec2 p) { return body(p) + 3.0f; },
               Vertical(vec3(1.0f, 0.86f, 0.36f), vec3(0.86f, 0.56f, 0.10f), 60));
    // The keyhole.
    paint.Fill(
        [](vec2 p) {
            return std::min(Circle(p - vec2(0, -18), 8), RoundBox(p - vec2(0, -32), {4, 11}, 2));
        },
        Solid(vec3(0.22f, 0.13f, 0.02f)));
    return paint.Finish("Lock");
}

vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// MakeEnemyIcon and EnemyIconName both take their names from here, so a painted sprite and a
// looked-up name cannot drift apart. Grunt leaves the switch for the final return, which also
// serves any value without a case.
std::string EnemyIconOf(EnemyBuild build) {
    switch (build) {
        case EnemyBuild::Runner:
            return "EnemyRunner";
        case EnemyBuild::Brute:
            return "EnemyBrute";
        case EnemyBuild::Spitter:
            return "EnemySpitter";
        case EnemyBuild::Mite:
            return "EnemyMite";
        case EnemyBuild::Juggernaut:
            return "EnemyJuggernaut";
        case EnemyBuild::Grunt:
            break;
    }
    return "EnemyGrunt";
}

// An enemy kind seen from the front, in the colours of its body in the scene.
Sprite MakeEnemyIcon(EnemyBuild build) {
    Painter paint(128, 128);
    const EnemyColors colors = EnemyColorsFor(build);
    const vec3 skin = Rgb(colors.skin);
    const vec3 dark = Rgb(colors.dark);
    const vec3 bone = Rgb(colors.bone);
    const vec3 eye = Rgb(colors.eye);
    const vec3 ink(0.08f, 0.05f, 0.04f);
    std::vector<Shape> parts;  // the silhouette, outlined in ink as one
    std::vector<std::pair<Shape, vec3>> fills;
    const auto add = [&](Shape shape, vec3 color) {
        // Copied here before the move below, which empties `shape`. Both lists need it: one for
        // the outline, one for the colour.
        parts.push_back(shape);
        fills.emplace_back(std::move(shape), color);
    };
    // Takes a shape described for x >= 0 and draws it on both sides. The function is copied into
    // the result, so the temporary passed in may go.
    const auto mirrored = [](std::function<float(vec2)> half) {
        return [half](vec2 p) { return half({std::abs(p.x), p.y}); };
    };
    // Kept as a lambda because two builds use it. Calls to `add` run from back to front: the body
    // polygon covers the inner edges of the limbs added before it.
    const auto bruteBody = [&] {
        add(mirrored([](vec2 p) { return RoundBox(p - vec2(22, -48), {14, 12}, 3); }), dark);
        add(mirrored([](vec2 p) { return RoundBox(p - vec2(47, -30), {12, 12}, 4); }), dark);
        add(mirrored([](vec2 p) { return RoundBox(p - vec2(46, -6), {10, 20}, 5); }), skin);
        add([](vec2 p) { return Polygon(p, {{-30, -38}, {30, -38}, {44, 22}, {-44, 22}}); }, skin);
        add(mirrored([](vec2 p) { return RoundBox(p - vec2(40, 22), {18, 10}, 6); }), bone);
        add([](vec2 p) { return RoundBox(p - vec2(0, 26), {18, 14}, 6); }, skin);
        add(mirrored([](vec2 p) { return Polygon(p, {{6, 16}, {12, 16}, {11, 28}}); }), bone);
    };
    switch (build) {
        case EnemyBuild::Grunt:
            add(mirrored([](vec2 p) { return RoundBox(p - vec2(17, -48), {10, 10}, 3); }), dark);
            add(mirrored([](vec2 p) { return RoundBox(p - vec2(38, -12), {9, 20}, 5); }), Scale(skin, 0.85f));
            add([](vec2 p) { return RoundBox(p - vec2(0, -14), {30, 26}, 8); }, skin);
            // Added before the head so that the head's box, which reaches y = 44, hides the horns'
            // roots at 36 and 38.
            add(mirrored([](vec2 p) { return Polygon(p, {{10, 38}, {20, 36}, {27, 56}}); }), bone);
            add([](vec2 p) { return RoundBox(p - vec2(0, 26), {24, 18}, 7); }, skin);
            break;
        case EnemyBuild::Runner:
            // Not mirrored: the legs end at different points, (16,-56) and (-20,-54), which gives
            // an uneven stride.
            add([](vec2 p) { return Segment(p, {8, -30}, {16, -56}, 5.5f); }, dark);
            add([](vec2 p) { return Segment(p, {-8, -30}, {-20, -54}, 5.5f); }, dark);
            add(mirrored([](vec2 p) { return Segment(p, {22, 0}, {30, -22}, 4.5f); }), Scale(skin, 0.85f));
            add([](vec2 p) { return RoundBox(Rotate(p - vec2(0, -10), 0.12f), {17, 22}, 7); }, skin);
            add(mirrored([](vec2 p) { return Polygon(p, {{10, 30}, {18, 26}, {34, 48}}); }), dark);
            add([](vec2 p) { return RoundBox(p - vec2(0, 24), {17, 14}, 6); }, skin);
            break;
        case EnemyBuild::Brute:
            bruteBody();
            break;
        case EnemyBuild::Juggernaut:
            // The brute's frame with a crest and shoulder spines.
            add([](vec2 p) { return Polygon(p, {{-12, 36}, {12, 36}, {0, 58}}); }, bone);
            add(mirrored([](vec2 p) { return Polygon(p, {{34, 26}, {48, 26}, {54, 50}}); }), bone);
            bruteBody();
            break;
        case EnemyBuild::Spitter:
            // Squat on short legs under an acid sac, its mortar tube raised.
            add(mirrored([](vec2 p) { return RoundBox(p - vec2(30, -44), {7, 9}, 3); }), dark);
            add(mirrored([](vec2 p) { return RoundBox(p - vec2(12, -44), {7, 9}, 3); }), dark);
            // The tube starts inside the sac, which is added next and hides its lower end. It
            // leans to one side, so it is not mirrored.
            add([](vec2 p) { return Segment(p, {4, 30}, {18, 56}, 8.0f); }, dark);
            add([](vec2 p) { return Circle(p - vec2(0, 16), 22); }, bone);
            add([](vec2 p) { return RoundBox(p - vec2(0, -18), {40, 18}, 9); }, skin);
            break;
        case EnemyBuild::Mite:
            // Small and low on six legs.
            add(mirrored([](vec2 p) { return Segment(p, {12, -20}, {34, -42}, 3.5f); }), dark);
            add(mirrored([](vec2 p) { return Segment(p, {14, -16}, {38, -22}, 3.5f); }), dark);
            add(mirrored([](vec2 p) { return Segment(p, {12, -12}, {30, 0}, 3.5f); }), dark);
            add([](vec2 p) { return RoundBox(p - vec2(0, -20), {20, 12}, 6); }, skin);
            add([](vec2 p) { return RoundBox(p - vec2(0, -2), {13, 9}, 5); }, skin);
            break;
    }
    const auto silhouette = [&](vec2 p) {
        // Starts far outside so that the first part replaces it. Being a union, its distance
        // ignores the borders between parts.
        float d = 1e6f;
        for (const Shape& part : parts) d = std::min(d, part(p));
        return d;
    };
    paint.Shadow([&](vec2 p) { return silhouette(p - vec2(0, -3)); }, 4.0f, 0.45f);
    // Grows the whole union by 3.5 pixels and goes under the fills, so ink shows around the figure
    // but not between its parts.
    paint.Fill([&](vec2 p) { return silhouette(p) - 3.5f; }, Solid(ink));
    // Painted in the order they were added, later parts over earlier ones.
    for (const auto& [shape, color] : fills) paint.Fill(shape, Solid(color));
    // Puts the eyes where each figure's face is: near the middle of the head box for most, but on
    // the low body for the spitter and on the small upper box for the mite.
    const float eyeY = [build] {
        switch (build) {
            case EnemyBuild::Brute:
            case EnemyBuild::Juggernaut:
                return 28.0f;
            case EnemyBuild::Runner:
                return 26.0f;
            case EnemyBuild::Spitter:
                return -16.0f;
            case EnemyBuild::Mite:
                return -3.0f;
            case EnemyBuild::Grunt:
                break;
        }
        return 24.0f;
    }();
    paint.Fill(
        [&](vec2 p) {
            // The folded box reaches from 2 pixels past the middle to x = 20, so the two halves
            // meet in one bar 40 pixels wide, 9 above the eyes.
            return RoundBox(vec2(std::abs(p.x), p.y) - vec2(9, eyeY + 9), {11, 2.5f}, 1);
        },
        Solid(Rgb(colors.dark)));  // brow
    paint.Fill([&](vec2 p) { return Circle(vec2(std::abs(p.x), p.y) - vec2(9, eyeY), 4.5f); }, Solid(eye));
    return paint.Finish(EnemyIconOf(build));
}

// `title` does triple duty: it selects the symbol, asks GearShapeFor for the tooth shape and names
// the sprite.
struct GearIcon {
    const char* title;
    vec3 color;
};

// The order here is the order of GearIconTitles. A new row also needs a branch in GearSymbol, or
// its icon shows the "x2".
constexpr GearIcon kGearIcons[] = {
    {"mainGear", {1.00f, 0.76f, 0.18f}},   {"meleeGear", {0.90f, 0.22f, 0.20f}},
    {"rangeGear", {0.22f, 0.50f, 0.96f}},  {"areaGear", {1.00f, 0.52f, 0.12f}},
    {"teslaGear", {0.62f, 0.34f, 0.92f}},  {"healerGear", {0.28f, 0.80f, 0.34f}},
    {"energyGear", {1.00f, 0.88f, 0.20f}}, {"multiplierGear", {0.74f, 0.77f, 0.82f}},
};

void AddOrDie(SpriteLibrary& library, Sprite sprite) {
    std::string error;
    // Generated here, so a refusal is a bug in this file.
    if (!library.Add(std::move(sprite), error)) std::abort();
}

}  // namespace

// Goes from title to build to name through the same function that names the painted icons.
std::string EnemyIconName(const std::string& enemyTitle) { return EnemyIconOf(EnemyBuildFor(enemyTitle)); }

const std::vector<std::string>& GearIconTitles() {
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid. Initialization of a local static is safe between threads.
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> out;
        for (const GearIcon& icon : kGearIcons) out.emplace_back(icon.title);
        return out;
    }();
    return titles;
}

std::shared_ptr<const SpriteLibrary> MakeUiSprites() {
    // Painted once per process: every engine shares the same immutable sheet.
    static const std::shared_ptr<const SpriteLibrary> shared = [] {
        // Filled through a non-const pointer and returned as a pointer to const, so callers of
        // MakeUiSprites cannot add to it.
        auto library = std::make_shared<SpriteLibrary>();
        AddOrDie(*library, MakePanel());
        AddOrDie(*library, MakeButton());
        // false gives the empty track "Bar", true the "BarFill" drawn in it.
        AddOrDie(*library, MakeBar(false));
        AddOrDie(*library, MakeBar(true));
        AddOrDie(*library, MakeCoin());
        AddOrDie(*library, MakeEnergy());
        AddOrDie(*library, MakeHeart());
        AddOrDie(*library, MakeDamage());
        AddOrDie(*library, MakeGlow());
        AddOrDie(*library,
                 MakeCardFrame("Common", {0.70f, 0.76f, 0.84f}, {0.44f, 0.50f, 0.60f}, {0.26f, 0.30f, 0.38f}));
        AddOrDie(*library, MakeCardFrame("Rare", {0.45f, 0.62f, 1.00f}, {0.50f, 0.26f, 0.86f}, {0.18f, 0.16f, 0.42f}));
        AddOrDie(*library,
                 MakeCardFrame("Legend", {1.00f, 0.90f, 0.45f}, {0.86f, 0.52f, 0.08f}, {0.40f, 0.24f, 0.08f}));
        AddOrDie(*library, MakeLock());
        for (const GearIcon& icon : kGearIcons) AddOrDie(*library, MakeGearIcon(icon.title, icon.color));
        // Lists each build by hand. One that is left out would still get a name from EnemyIconOf
        // but have no sprite under it.
        for (const EnemyBuild build : {EnemyBuild::Grunt, EnemyBuild::Runner, EnemyBuild::Brute, EnemyBuild::Spitter,
                                       EnemyBuild::Mite, EnemyBuild::Juggernaut}) {
            AddOrDie(*library, MakeEnemyIcon(build));
        }
        // These must match the names given to Finish in the four functions above; renaming a
        // sprite there means changing it here too.
        library->textIcons = {"Energy", "Coin", "Heart", "Damage"};
        return library;
    }();
    return shared;
}

}  // namespace gw
