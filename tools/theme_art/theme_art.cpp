// theme_art OUT_DIR: draws preview_image, diary_background_image and screen_header_image
// (WebP) for every theme into OUT_DIR/<theme>/. A quiet landscape in the theme's colours:
// sky, sun or moon, three rows of hills and a small motif after the theme's name.
#include "themes/theme_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

using diary::theme_table::Row;

// Moves each channel towards white for a positive `f` and away from it for a negative one, which
// darkens. A channel of 100 gives 147 at 0.3 and 54 at -0.3. Negative steps are larger the darker
// the channel is, and the clamp matters there: 40 at -0.35 comes to about -35 and is held at 0. A
// channel already at 255 doesn't change, and any alpha in `c` is dropped.
QColor tint(QColor c, double f)
{
    auto ch = [f](int v) { return std::clamp(int(std::lround(v + (255 - v) * f)), 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

// Linear blend in which 0 gives `a` and 1 gives `b`. There is no clamp, so `t` has to stay between
// 0 and 1. Alpha isn't carried over and the result is opaque.
QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Replaces the opacity instead of scaling it. `c` is a copy, so a palette colour passed in keeps
// its own alpha.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

// Colours shared by draw() and motif() for one picture. `far`, `mid` and `near` fill the three
// rows of hills from back to front, and `light` is the sun or moon, its glow and the pale details
// of the motifs.
struct Palette {
    QColor skyTop, skyBottom, far, mid, near, light, accent;
    bool dark;
};

// Dark rows start from a fixed night blue and add part of the theme's colour: a primary red of 200
// over the night's 28 gives about 59 at the top of the sky and 105 at the bottom. Light rows start
// from the theme's colour and fade it towards white, less for each nearer row of hills, so the
// distance looks hazy.
Palette palette(const Row& row)
{
    const QColor primary = QColor::fromRgba(row.primary);
    const QColor variant = QColor::fromRgba(row.primaryVariant);
    Palette p;
    p.dark = row.dark;
    if (row.dark) {
        const QColor night(0x1c, 0x1d, 0x2b);
        p.skyTop = mix(night, primary, 0.18);
        p.skyBottom = mix(night, primary, 0.45);
        p.far = mix(night, variant, 0.55);
        p.mid = mix(night, primary, 0.7);
        p.near = mix(night, variant, 0.35);
        p.light = QColor(0xf4, 0xf1, 0xdc);
    } else {
        p.skyTop = tint(primary, 0.78);
        p.skyBottom = tint(primary, 0.55);
        p.far = tint(variant, 0.45);
        p.mid = tint(primary, 0.15);
        p.near = variant;
        p.light = QColor(0xff, 0xf6, 0xd8);
    }
    p.accent = tint(primary, row.dark ? 0.35 : 0.85);
    return p;
}

// A row of hills across the width, its crest near `level` (a fraction of the height).
QPainterPath hills(QSizeF size, double level, double amplitude, double phase, int bumps)
{
    QPainterPath path;
    const double w = size.width(), h = size.height();
    path.moveTo(0, h);
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const double x = w * i / steps;
        const double y = h * level - amplitude * h * std::sin(phase + bumps * M_PI * i / steps) *
                                         (0.75 + 0.25 * std::cos(phase * 1.7 + 3.0 * M_PI * i / steps));
        path.lineTo(x, y);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

// Height of the crest at one `x`, by the same formula as hills() with `t` in place of i / steps.
// The two formulas must change together, and callers must pass the values used for the row they
// stand on, or trees and buildings will float or sink.
double crest(QSizeF size, double level, double amplitude, double phase, int bumps, double x)
{
    const double t = x / size.width();
    return size.height() * level - amplitude * size.height() * std::sin(phase + bumps * M_PI * t) *
                                       (0.75 + 0.25 * std::cos(phase * 1.7 + 3.0 * M_PI * t));
}

// A triangle standing on `base`, the middle of its foot, and 0.64 of its height wide.
void tree(QPainter& p, QPointF base, double h, QColor c)
{
    QPainterPath path;
    path.moveTo(base.x(), base.y() - h);
    path.lineTo(base.x() - h * 0.32, base.y());
    path.lineTo(base.x() + h * 0.32, base.y());
    path.closeSubpath();
    p.fillPath(path, c);
}

// Two mirrored curves: from the tip below `c` up the left lobe to the notch, then down the right
// lobe back to the tip.
void heart(QPainter& p, QPointF c, double s, QColor color)
{
    QPainterPath path;
    path.moveTo(c.x(), c.y() + s * 0.35);
    path.cubicTo(c.x() - s, c.y() - s * 0.3, c.x() - s * 0.4, c.y() - s, c.x(), c.y() - s * 0.45);
    path.cubicTo(c.x() + s * 0.4, c.y() - s, c.x() + s, c.y() - s * 0.3, c.x(), c.y() + s * 0.35);
    p.fillPath(path, color);
}

// Chooses the drawing by exact theme name; a name without a branch adds nothing. `phase` is the
// unshifted one from draw(), so ground motifs add 2 to it to match the nearest hills. Random
// numbers come from the caller's generator, so an extra draw in a loop shifts all that follow it
// in that picture.
void motif(QPainter& p, const QString& name, const Palette& pal, QSizeF size, std::mt19937& rng, double phase)
{
    const double w = size.width(), h = size.height(), u = std::min(w, h);
    std::uniform_real_distribution<double> rx(0, w), ry(0, h * 0.55), r01(0, 1);
    p.setPen(Qt::NoPen);
    if (name == u"forest" || name == u"deer") {
        const QColor c = name == u"forest" ? tint(pal.near, pal.dark ? -0.35 : -0.3) : tint(pal.mid, -0.25);
        for (int i = 0; i < 9; ++i) {
            const double x = w * (0.05 + 0.9 * r01(rng));
            // The 6 pixels sink the foot below the crest, so that no gap shows under it on a
            // slope.
            tree(p, {x, crest(size, 0.80, 0.05, phase + 2, 2, x) + 6}, u * (0.12 + 0.08 * r01(rng)), c);
        }
    } else if (name == u"lake" || name == u"boat") {
        // The nearest crest never rises above 0.75 of the height, so water starting at 0.74 covers
        // that whole row, with only a trace showing through.
        const QRectF water(0, h * 0.74, w, h * 0.26);
        p.fillRect(water, alpha(tint(pal.skyBottom, pal.dark ? -0.15 : -0.12), 0.95));
        p.setPen(QPen(alpha(pal.light, 0.5), std::max(1.0, u * 0.006), Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 7; ++i) {
            const double y = water.top() + water.height() * (0.2 + 0.7 * r01(rng));
            const double x = w * r01(rng);
            p.drawLine(QPointF(x, y), QPointF(x + u * 0.12, y));
        }
        p.setPen(Qt::NoPen);
        if (name == u"boat") {
            // The boat sits just above the page strip of the card. At 240 by 400 the water starts
            // at 296, `by` is 332.4 and the hull ends at about 343.9, while the strip starts at
            // 344. Lowering or enlarging the boat would cut off its hull there.
            const double bx = w * 0.58, by = water.top() + water.height() * 0.35, s = u * 0.16;
            QPainterPath hull;
            hull.moveTo(bx - s, by);
            hull.lineTo(bx + s, by);
            hull.lineTo(bx + s * 0.7, by + s * 0.3);
            hull.lineTo(bx - s * 0.7, by + s * 0.3);
            hull.closeSubpath();
            p.fillPath(hull, tint(pal.near, -0.3));
            QPainterPath sail;
            sail.moveTo(bx, by - s * 1.4);
            sail.lineTo(bx + s * 0.8, by - s * 0.1);
            sail.lineTo(bx, by - s * 0.1);
            sail.closeSubpath();
            p.fillPath(sail, pal.light);
        }
    } else if (name == u"winter") {
        for (int i = 0; i < 60; ++i)
            p.setBrush(alpha(Qt::white, 0.55 + 0.4 * r01(rng))),
                p.drawEllipse(QPointF(rx(rng), h * r01(rng)), u * 0.008 + u * 0.01 * r01(rng),
                              u * 0.008 + u * 0.01 * r01(rng));
    } else if (name == u"sakura" || name == u"autumn") {
        const QColor petal = name == u"sakura" ? QColor(0xff, 0xc8, 0xdc) : QColor(0xf2, 0x8a, 0x3a);
        for (int i = 0; i < 26; ++i) {
            // Each petal moves and turns the coordinate system, so the state is saved and restored
            // or the shifts would add up. Translating before rotating turns the petal about its
            // own centre.
            p.save();
            p.translate(rx(rng), h * 0.9 * r01(rng));
            p.rotate(360 * r01(rng));
            p.setBrush(alpha(petal, 0.75 + 0.25 * r01(rng)));
            p.drawEllipse(QPointF(0, 0), u * 0.022, u * 0.012);
            p.restore();
        }
    } else if (name == u"pink" || name == u"purple") {
        for (int i = 0; i < 14; ++i) {
            // `ry` stops at 0.55 of the height, above the nearest hills, which are painted later
            // and would hide anything lower.
            const QPointF c(rx(rng), ry(rng));
            const double s = u * (0.025 + 0.03 * r01(rng));
            if (name == u"pink")
                heart(p, c, s, alpha(pal.light, 0.35 + 0.3 * r01(rng)));
            else
                p.setBrush(alpha(pal.light, 0.2 + 0.25 * r01(rng))), p.drawEllipse(c, s, s);
        }
    } else if (name == u"lighthouse") {
        const double x = w * 0.78, base = crest(size, 0.80, 0.05, phase + 2, 2, x) + 4, th = u * 0.42,
                     tw = u * 0.07;
        QPainterPath beam;
        beam.moveTo(x, base - th);
        beam.lineTo(x - w * 0.7, base - th - u * 0.2);
        beam.lineTo(x - w * 0.7, base - th + u * 0.12);
        beam.closeSubpath();
        p.fillPath(beam, alpha(pal.light, 0.25));
        QPainterPath tower;
        tower.moveTo(x - tw, base);
        tower.lineTo(x - tw * 0.6, base - th);
        tower.lineTo(x + tw * 0.6, base - th);
        tower.lineTo(x + tw, base);
        tower.closeSubpath();
        p.fillPath(tower, QColor(0xfa, 0xfa, 0xfa));
        p.save();
        // The bands are plain rectangles as wide as the tower's foot, and the clip trims them to
        // its taper. It has to be lifted before the lamp is drawn, because the lamp sits above the
        // tower's outline.
        p.setClipPath(tower);
        for (int i = 0; i < 3; ++i)
            p.fillRect(QRectF(x - tw, base - th * (0.25 + 0.3 * i), tw * 2, th * 0.12), tint(pal.near, -0.2));
        p.restore();
        p.setBrush(pal.light);
        p.drawEllipse(QPointF(x, base - th - tw * 0.5), tw * 0.55, tw * 0.55);
    } else if (name == u"magicDeer" || name == u"moon") {
        for (int i = 0; i < 18; ++i) {
            const QPointF c(rx(rng), ry(rng));
            const double s = u * (0.012 + 0.018 * r01(rng));
            QPainterPath star;
            star.moveTo(c.x(), c.y() - s);
            // Using the centre as the control point pulls each side inwards, which makes a star
            // with four thin points.
            star.quadTo(c, QPointF(c.x() + s, c.y()));
            star.quadTo(c, QPointF(c.x(), c.y() + s));
            star.quadTo(c, QPointF(c.x() - s, c.y()));
            star.quadTo(c, QPointF(c.x(), c.y() - s));
            p.fillPath(star, alpha(pal.light, 0.6 + 0.4 * r01(rng)));
        }
    } else if (name == u"house") {
        const double x = w * 0.3, base = crest(size, 0.80, 0.05, phase + 2, 2, x) + 6, s = u * 0.16;
        p.fillRect(QRectF(x - s * 0.6, base - s, s * 1.2, s), QColor(0xfb, 0xf3, 0xe6));
        QPainterPath roof;
        roof.moveTo(x - s * 0.8, base - s);
        roof.lineTo(x, base - s * 1.7);
        roof.lineTo(x + s * 0.8, base - s);
        roof.closeSubpath();
        p.fillPath(roof, tint(pal.near, -0.35));
        // The window is lit yellow in dark themes and takes a pale hill colour in light ones.
        p.fillRect(QRectF(x - s * 0.2, base - s * 0.7, s * 0.4, s * 0.35),
                   pal.dark ? QColor(0xff, 0xd8, 0x70) : tint(pal.mid, 0.3));
    } else if (name == u"garden" || name == u"meadow") {
        const QColor petals[] = {QColor(0xff, 0xff, 0xff), QColor(0xff, 0xd5, 0x6a),
                                 QColor(0xff, 0xa8, 0xc5)};
        for (int i = 0; i < 22; ++i) {
            const double x = rx(rng), y = h * (0.80 + 0.05 * r01(rng)), s = u * (0.012 + 0.012 * r01(rng));
            // The pen is only for the stem and is switched off again before the flower head, which
            // would otherwise get an outline.
            p.setPen(QPen(tint(pal.near, -0.25), std::max(1.0, s * 0.3)));
            p.drawLine(QPointF(x, y), QPointF(x, y + s * 3));
            p.setPen(Qt::NoPen);
            p.setBrush(alpha(petals[i % 3], pal.dark ? 0.75 : 0.95));
            p.drawEllipse(QPointF(x, y), s, s);
        }
    }
}

// Paints from back to front, each layer covering the one before: sky, glow, sun or moon, hills
// with the motif, then the page strip if `card` is set.
QImage draw(const Row& row, QSize size, bool card)
{
    const QString name = QString::fromLatin1(row.name);
    const Palette pal = palette(row);
    // The seed depends on the name and on dark or light, not on the size. `phase` is the first
    // number drawn, so the three pictures of a row share the same hill shapes, scaled to their
    // size, while the dark and light rows of one name get different seeds.
    std::mt19937 rng(static_cast<unsigned>(qHash(name) ^ (row.dark ? 0x9e3779b9u : 0u)));
    const double phase = std::uniform_real_distribution<double>(0, 2 * M_PI)(rng);

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = size;
    QLinearGradient sky(0, 0, 0, s.height());
    sky.setColorAt(0, pal.skyTop);
    sky.setColorAt(1, pal.skyBottom);
    p.fillRect(image.rect(), sky);

    // Sun by day, crescent moon with stars by night.
    const double u = std::min(s.width(), s.height());
    const QPointF orb(s.width() * 0.74, s.height() * 0.24);
    const double r = u * (name == u"moon" ? 0.14 : 0.09);
    // The glow fades to nothing at three radii and stays transparent beyond, so filling the whole
    // image only changes the area around the sun or moon.
    QRadialGradient glow(orb, r * 3);
    glow.setColorAt(0, alpha(pal.light, 0.55));
    glow.setColorAt(1, alpha(pal.light, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(Qt::NoPen);
    if (pal.dark) {
        std::uniform_real_distribution<double> r01(0, 1);
        for (int i = 0; i < 40; ++i) {
            p.setBrush(alpha(Qt::white, 0.3 + 0.6 * r01(rng)));
            p.drawEllipse(QPointF(s.width() * r01(rng), s.height() * 0.6 * r01(rng)),
                          u * 0.004 + u * 0.004 * r01(rng), u * 0.004 + u * 0.004 * r01(rng));
        }
        QPainterPath moon;
        moon.addEllipse(orb, r, r);
        QPainterPath bite;
        // The cut-out circle is slightly smaller than the moon and shifted right and up, which
        // leaves the crescent on the lower left.
        bite.addEllipse(orb + QPointF(r * 0.45, -r * 0.3), r * 0.9, r * 0.9);
        p.fillPath(moon.subtracted(bite), pal.light);
    } else {
        p.setBrush(pal.light);
        p.drawEllipse(orb, r, r);
    }

    // Motifs in the sky go behind the nearest hills, those on the ground in front of them.
    const bool onGround = name == u"forest" || name == u"deer" || name == u"lighthouse" || name == u"house" ||
                          name == u"lake" || name == u"boat" || name == u"garden" || name == u"meadow";
    p.fillPath(hills(s, 0.62, 0.07, phase, 3), pal.far);
    p.fillPath(hills(s, 0.72, 0.06, phase + 1, 2), pal.mid);
    if (!onGround)
        motif(p, name, pal, s, rng, phase);
    // Level, amplitude, phase shift and bumps are repeated in motif()'s calls to crest(); change
    // them in both places.
    p.fillPath(hills(s, 0.80, 0.05, phase + 2, 2), pal.near);
    if (onGround)
        motif(p, name, pal, s, rng, phase);
    if (card) {
        // The card shows a strip of page under the picture, as the diary looks in the theme.
        const QRectF sheet(0, s.height() * 0.86, s.width(), s.height() * 0.14);
        p.fillRect(sheet, pal.dark ? QColor(0x25, 0x25, 0x25) : QColor(Qt::white));
        p.fillRect(QRectF(s.width() * 0.1, sheet.top() + sheet.height() * 0.3, s.width() * 0.5,
                          sheet.height() * 0.16),
                   alpha(QColor::fromRgba(row.primary), 0.9));
        p.fillRect(QRectF(s.width() * 0.1, sheet.top() + sheet.height() * 0.6, s.width() * 0.7,
                          sheet.height() * 0.1),
                   pal.dark ? QColor(0x44, 0x44, 0x44) : QColor(0xe6, 0xe6, 0xe6));
    }
    return image;
}

bool save(const QImage& image, const QString& path)
{
    // Writing WebP needs Qt's image plugin for that format at run time. Without it write() fails
    // and the message below gives the reason.
    QImageWriter writer(path, "webp");
    writer.setQuality(88);
    if (!writer.write(image)) {
        std::fprintf(stderr, "theme_art: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

// Returns 2 for wrong usage, 1 as soon as a folder or picture fails, and 0 when all are written. A
// failure leaves the pictures already written in place.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_art OUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const Row& row : diary::theme_table::rows) {
        // The suffix keeps the dark and light rows of one name in separate folders, where they
        // would otherwise overwrite each other.
        const QString folder =
            QString::fromLatin1(row.name) + (row.dark ? QStringLiteral("_dark") : QString());
        if (!out.mkpath(folder))
            return 1;
        const QString dir = out.filePath(folder) + u'/';
        if (!save(draw(row, QSize(240, 400), true), dir + QStringLiteral("preview_image.webp")) ||
            !save(draw(row, QSize(780, 420), false), dir + QStringLiteral("diary_background_image.webp")) ||
            !save(draw(row, QSize(780, 360), false), dir + QStringLiteral("screen_header_image.webp")))
            return 1;
    }
    return 0;
}
