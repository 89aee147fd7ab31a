#pragma once
#include "repository/note_decorations.h"
#include "note_background_look.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <optional>
#include <QtQml/qqmlregistration.h>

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

// The sheet's tile picture of a background.
QString backgroundPreviewAsset(NoteBackground background, bool dark);

bool isNewFontStyle(FontStyleType type);

// The decoration catalogues as the sheets and the entry page read them.
class DecorationCatalogue : public QObject {
    Q_OBJECT
    QML_ELEMENT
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
    // Whether the app's language may use the new font styles.
    Q_INVOKABLE bool newFontsAvailable() const;
};

} // namespace diary
