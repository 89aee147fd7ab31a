#pragma once
#include "repository/note_decorations.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <optional>

namespace diary {

enum class StickerPackType { standard, cutie, emoji, watercolor };
inline constexpr std::array<StickerPackType, 4> stickerPacks{StickerPackType::standard, StickerPackType::cutie,
                                                            StickerPackType::emoji, StickerPackType::watercolor};
QString nameOf(StickerPackType pack);
// Sixteen stickers per pack, in catalogue order.
StickerPackType packOf(StickerType sticker);
// Whether the pack's tab may show a promotion dot.
bool isPromotedPack(StickerPackType pack);
StickerType packPreviewSticker(StickerPackType pack);
QString stickerAsset(StickerType sticker);

// How a background draws the page for one theme brightness.
struct NoteBackgroundLook {
    std::optional<QColor> pageColor;      // none: the theme's own
    std::optional<QColor> statusBarColor; // none: cleared
    double backgroundOpacity = 0;
    double foregroundOpacity = 0;
};
NoteBackgroundLook backgroundLook(NoteBackground background, bool dark);
bool isNewBackground(NoteBackground background);
// The picture paths; empty where the background has no such layer.
QString backgroundPreviewAsset(NoteBackground background, bool dark);
QString backgroundLayerAsset(NoteBackground background);
QString foregroundLayerAsset(NoteBackground background);

bool isNewFontStyle(FontStyleType type);

// The decoration catalogues as the sheets and the entry page read them.
class DecorationCatalogue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // [{name, titleKey, preview, promoted, stickers: [{name, asset}]}], packs in tab order.
    Q_INVOKABLE QVariantList stickerPacks() const;
    Q_INVOKABLE QString stickerAsset(const QString& sticker) const;
    // [{name, isNew, previewLight, previewDark, keepPictureWhenSelected}] in catalogue order.
    Q_INVOKABLE QVariantList backgrounds() const;
    // {pageColor (invalid: the theme's), background, foreground, backgroundOpacity, foregroundOpacity}.
    Q_INVOKABLE QVariantMap backgroundLook(const QString& background, bool dark) const;
    // [{name, marker, tinted}]; `marker` empty for a numbered kind.
    Q_INVOKABLE QVariantList listKinds(bool dark) const;
    Q_INVOKABLE QVariantList alignments() const; // [{name, icon}]
    Q_INVOKABLE QVariantList fontSizes() const;  // [{name, icon}]
    // [{name, colorRole}]: the role is the field of the theme's colours.
    Q_INVOKABLE QVariantList textColors() const;
    // [{name, label, labelKey, isNew, font}]: a label key names a text of the app of the fonts offered: all of them, or only the older ones.
    Q_INVOKABLE QVariantList fontStyles(bool newFontsAvailable) const;
};

} // namespace diary
