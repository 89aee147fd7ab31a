/*
 * Turns the decoration enums into lists and maps that QML can read, and builds them anew on each
 * call, as the catalogue object holds no state. Most lists walk an enum from zero to its last
 * value and give each entry the value's name. That name is the link between the parts: it forms
 * asset paths and title keys, and it is what stickerAsset and backgroundLook take to find the
 * value again. Order and numbering of the enums therefore decide the order shown, the sticker
 * packs and the entries taken from the tables here.
 */
#include "decoration_catalogue.h"

#include "service/new_feature_manager.h"

#include <QFontDatabase>


namespace diary {

namespace {

// Each folder ends in a slash, since names are joined straight onto it.
const QString stickerFolder = QStringLiteral("assets/note_screen/features/stickers/");
const QString backgroundFolder = QStringLiteral("assets/note_screen/features/backgrounds/");
const QString listFolder = QStringLiteral("assets/note_screen/features/lists/");
const QString textStyleFolder = QStringLiteral("assets/note_screen/features/text_styles/");

// Needs an enum numbered from 0 without gaps, and `last` must be its highest value: a value added
// behind it stays out of the list until the caller names the new one.
template <typename E> QList<E> allOf(E last) {
    QList<E> values;
    for (int i = 0; i <= static_cast<int>(last); ++i)
        values.append(static_cast<E>(i));
    return values;
}

// An empty label is a signal to fontStyles, which then gives a text key instead. Styles not named
// here are labelled with their font family.
QString fontLabel(FontStyleType type) {
    switch (type) {
    case FontStyleType::base:
    case FontStyleType::bold:
    case FontStyleType::italic:
        return {}; // a text of the app, by its key
    case FontStyleType::dmSerif:
        return QStringLiteral("DM Serif");
    case FontStyleType::special:
        return QStringLiteral("Special");
    case FontStyleType::gloria:
        return QStringLiteral("Gloria");
    case FontStyleType::berkshire:
        return QStringLiteral("Berkshire");
    case FontStyleType::garamond:
        return QStringLiteral("Garamond");
    case FontStyleType::slab:
        return QStringLiteral("Slab");
    default:
        return NoteFontStyle::fontFamily(type);
    }
}

// The style's face for a cell. QML text takes a font's first family as it is, without the
// substitutions that name a loaded file's own family, so the loaded family is named here.
QFont previewFont(FontStyleType type) {
    QFont font = mapFontStyleTypeToTextStyle(type).font();
    // Only a first family that the font database lacks is replaced. substitute gives the name
    // itself back when it knows no replacement, hence the second check; the families behind the
    // first stay as fallbacks.
    const QStringList families = font.families();
    if (!families.isEmpty() && !QFontDatabase::hasFamily(families.first())) {
        const QString loaded = QFont::substitute(families.first());
        if (QFontDatabase::hasFamily(loaded))
            font.setFamilies(QStringList{loaded} + families.mid(1));
    }
    return font;
}

} // namespace

// The names stand in the order of the enum, whose value is the index, and they also serve as
// folder names and in title keys.
QString nameOf(StickerPackType pack) {
    static const char* const names[] = {"standard", "cutie", "emoji", "watercolor"};
    return QLatin1String(names[static_cast<int>(pack)]);
}

// Values 0 to 15 fall into the first pack, 16 to 31 into the second; 35 / 16 = 2 gives emoji. A
// sticker inserted in the middle of the enum would push later ones into the next pack.
StickerPackType packOf(StickerType sticker) {
    return static_cast<StickerPackType>(static_cast<int>(sticker) / 16);
}

bool isPromotedPack(StickerPackType pack) {
    return pack == StickerPackType::emoji || pack == StickerPackType::watercolor;
}

StickerType packPreviewSticker(StickerPackType pack) {
    switch (pack) {
    case StickerPackType::standard:
        return StickerType::corgi;
    case StickerPackType::cutie:
        return StickerType::cake;
    case StickerPackType::emoji:
        return StickerType::love;
    case StickerPackType::watercolor:
        return StickerType::iLoveYou;
    }
    // Reached only by a value outside the enum, as the switch covers all four packs.
    return StickerType::corgi;
}

// The folder follows from the sticker's number and the file from its name, so moving a sticker to
// another pack in the enum also changes where its picture is looked for.
QString stickerAsset(StickerType sticker) {
    return stickerFolder + nameOf(packOf(sticker)) + u'/' + nameOf(sticker) + QStringLiteral(".svg");
}

QString backgroundPreviewAsset(NoteBackground background, bool dark) {
    return backgroundFolder + nameOf(background) + (dark ? QStringLiteral("/preview_dark.svg") : QStringLiteral("/preview_light.svg"));
}

// A test by range: every style whose value lies between these two counts as new, so the place of a
// style in the enum decides whether fontStyles may leave it out.
bool isNewFontStyle(FontStyleType type) {
    return type >= FontStyleType::dmSerif && type <= FontStyleType::berkshire;
}

QVariantList DecorationCatalogue::stickerPacks() const {
    QVariantList packs;
    // The qualifier is needed: inside this class the plain name means the method, not the array
    // that sets the tab order. The same holds for stickerAsset below.
    for (StickerPackType pack : diary::stickerPacks) {
        QVariantList stickers;
        for (StickerType sticker : allOf(StickerType::cup)) {
            if (packOf(sticker) == pack)
                stickers.append(QVariantMap{{"name", nameOf(sticker)}, {"asset", diary::stickerAsset(sticker)}});
        }
        packs.append(QVariantMap{{"name", nameOf(pack)},
                                 {"titleKey", QStringLiteral("sticker_") + nameOf(pack)},
                                 {"preview", diary::stickerAsset(packPreviewSticker(pack))},
                                 {"promoted", isPromotedPack(pack)},
                                 {"stickers", stickers}});
    }
    return packs;
}

QString DecorationCatalogue::stickerAsset(const QString& sticker) const {
    // A name that matches no sticker gives an empty path.
    const auto type = valueByName<StickerType>(sticker);
    return type ? diary::stickerAsset(*type) : QString();
}

QVariantList DecorationCatalogue::backgrounds() const {
    QVariantList list;
    for (NoteBackground background : allOf(NoteBackground::birds)) {
        list.append(QVariantMap{{"name", nameOf(background)},
                                {"isNew", isNewBackground(background)},
                                {"previewLight", backgroundPreviewAsset(background, false)},
                                {"previewDark", backgroundPreviewAsset(background, true)},
                                {"keepPictureWhenSelected", background != NoteBackground::empty}});
    }
    return list;
}

QVariantMap DecorationCatalogue::backgroundLook(const QString& background, bool dark) const {
    // An unknown name is shown as the empty background.
    const NoteBackground value = valueByName<NoteBackground>(background).value_or(NoteBackground::empty);
    const NoteBackgroundLook look = NoteBackgroundLook::of(value, dark);
    return {{"pageColor", look.pageColorOrNone()},
            {"background", look.backgroundPicture},
            {"foreground", look.foregroundPicture},
            {"backgroundOpacity", look.backgroundOpacity},
            {"foregroundOpacity", look.foregroundOpacity}};
}

QVariantList DecorationCatalogue::listKinds(bool dark) const {
    QVariantList list;
    for (ListType kind : allOf(ListType::diamond)) {
        // A numbered kind keeps the empty marker. Heart, cherry and strawberry have a picture for
        // each theme and are the only kinds not tinted; the others use one file for both, so
        // `dark` changes nothing for them.
        QString marker;
        bool tinted = true;
        switch (kind) {
        case ListType::number:
            break;
        case ListType::point:
            marker = listFolder + QStringLiteral("bullet.svg");
            break;
        case ListType::heart:
        case ListType::cherry:
        case ListType::strawberry:
            marker = listFolder + nameOf(kind) + (dark ? QStringLiteral("_dark.svg") : QStringLiteral("_light.svg"));
            tinted = false;
            break;
        default:
            marker = listFolder + nameOf(kind) + QStringLiteral(".svg");
        }
        list.append(QVariantMap{{"name", nameOf(kind)}, {"marker", marker}, {"tinted", tinted}});
    }
    return list;
}

QVariantList DecorationCatalogue::alignments() const {
    // Indexed by the enum's value, so the order must match, and a further alignment needs its icon
    // here. The colour roles in textColors follow the same rule.
    static const char* const icons[] = {"left_alignment.svg", "centre_alignment.svg", "right_alignment.svg"};
    QVariantList list;
    for (AlignmentType value : allOf(AlignmentType::end))
        list.append(QVariantMap{{"name", nameOf(value)}, {"icon", textStyleFolder + QLatin1String(icons[int(value)])}});
    return list;
}

QVariantList DecorationCatalogue::fontSizes() const {
    QVariantList list;
    for (FontSizeType value : allOf(FontSizeType::h3))
        list.append(QVariantMap{{"name", nameOf(value)}, {"icon", textStyleFolder + nameOf(value) + QStringLiteral("_text_size.svg")}});
    return list;
}

QVariantList DecorationCatalogue::textColors() const {
    static const char* const roles[] = {"textPrimary", "textTertiary", "purpleText", "pinkText", "greenText", "redText"};
    QVariantList list;
    for (TextColorType value : allOf(TextColorType::red))
        list.append(QVariantMap{{"name", nameOf(value)}, {"colorRole", QLatin1String(roles[int(value)])}});
    return list;
}

QVariantList DecorationCatalogue::fontStyles(bool newFontsAvailable) const {
    QVariantList list;
    for (FontStyleType value : allOf(FontStyleType::slab)) {
        // Left out entirely, not marked, so an entry's index in the list may differ from its enum
        // value.
        if (!newFontsAvailable && isNewFontStyle(value))
            continue;
        // The key stands in where there is no fixed label: base gets defaultValue, bold and italic
        // their own names. A style with a label, such as dmSerif, gets an empty key.
        list.append(QVariantMap{{"name", nameOf(value)}, {"label", fontLabel(value)},
                                {"labelKey", value == FontStyleType::base ? QStringLiteral("defaultValue")
                                             : fontLabel(value).isEmpty() ? nameOf(value) : QString()}, {"isNew", isNewFontStyle(value)},
                                {"font", previewFont(value)}});
    }
    return list;
}

// fontStyles does not ask this itself; it goes by the argument it is given.
bool DecorationCatalogue::newFontsAvailable() const {
    return NewFeatureManager::instance().isNewFontsAvailable();
}

} // namespace diary

#include "moc_decoration_catalogue.cpp"
