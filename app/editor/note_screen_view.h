#pragma once
#include "note_background_look.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace diary {

struct NoteScreenState;

// What the note page draws, as one value: the state holder builds it anew whenever anything
// behind it changes and tells the page only when it differs.
struct NoteScreenView {
    Q_GADGET
    QML_VALUE_TYPE(noteScreenView)
    // What the title field shows: the title, or the start of one too long for its one line.
    Q_PROPERTY(QString shownTitle MEMBER shownTitle CONSTANT)
    Q_PROPERTY(bool hasData MEMBER hasData CONSTANT)
    Q_PROPERTY(int appBarType MEMBER appBarType CONSTANT)
    Q_PROPERTY(int bottomBarType MEMBER bottomBarType CONSTANT)
    Q_PROPERTY(bool readOnly MEMBER readOnly CONSTANT)
    Q_PROPERTY(bool isCreateNoteMode MEMBER isCreateNoteMode CONSTANT)
    Q_PROPERTY(bool shouldShowTitle MEMBER shouldShowTitle CONSTANT)
    Q_PROPERTY(bool shouldShowMood MEMBER shouldShowMood CONSTANT)
    Q_PROPERTY(bool isTextEmpty MEMBER isTextEmpty CONSTANT)
    Q_PROPERTY(bool isNoteUpdated MEMBER isNoteUpdated CONSTANT)
    Q_PROPERTY(bool onBackPressedInProgress MEMBER onBackPressedInProgress CONSTANT)
    // The screen could not be made for its entry: nothing of it can be changed here.
    Q_PROPERTY(bool openFailed MEMBER openFailed CONSTANT)
    // The whole-text style, as the view draws it.
    Q_PROPERTY(int alignment MEMBER alignment CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(int textPixelSize MEMBER textPixelSize CONSTANT)
    Q_PROPERTY(int titlePixelSize MEMBER titlePixelSize CONSTANT)
    Q_PROPERTY(int datePixelSize MEMBER datePixelSize CONSTANT)
    Q_PROPERTY(double lineHeight MEMBER lineHeight CONSTANT)
    Q_PROPERTY(QString textColorName MEMBER textColorName CONSTANT)
    Q_PROPERTY(QString fontStyleName MEMBER fontStyleName CONSTANT)
    Q_PROPERTY(QString fontSizeName MEMBER fontSizeName CONSTANT)
    Q_PROPERTY(QString alignmentName MEMBER alignmentName CONSTANT)
    Q_PROPERTY(QString backgroundName MEMBER backgroundName CONSTANT)
    Q_PROPERTY(bool hasBackground MEMBER hasBackground CONSTANT)
    // How the page background looks in the light and in the dark theme.
    Q_PROPERTY(diary::NoteBackgroundLook lightLook MEMBER lightLook CONSTANT)
    Q_PROPERTY(diary::NoteBackgroundLook darkLook MEMBER darkLook CONSTANT)
    Q_PROPERTY(QString listTypeName MEMBER listTypeName CONSTANT)
    Q_PROPERTY(bool shouldShowListType MEMBER shouldShowListType CONSTANT)
    Q_PROPERTY(bool shouldShowStickerBottomSheet MEMBER shouldShowStickerBottomSheet CONSTANT)
    Q_PROPERTY(bool shouldShowListBottomSheet MEMBER shouldShowListBottomSheet CONSTANT)
    // Each sticker as {"id", "type", "x", "y", "rotation", "picture"}, in drawing order.
    Q_PROPERTY(QVariantList stickers MEMBER stickers CONSTANT)
    Q_PROPERTY(double activeStickerId MEMBER activeStickerId CONSTANT)
    Q_PROPERTY(bool hasActiveSticker MEMBER hasActiveSticker CONSTANT)
    Q_PROPERTY(bool isStickerLimited MEMBER isStickerLimited CONSTANT)
    Q_PROPERTY(QString templateTutorialMode MEMBER templateTutorialMode CONSTANT)
    Q_PROPERTY(QString suggestionTemplate MEMBER suggestionTemplate CONSTANT)
    Q_PROPERTY(bool shouldShowPinScreen MEMBER shouldShowPinScreen CONSTANT)
    Q_PROPERTY(double titleHeight MEMBER titleHeight CONSTANT)
    // The size sticker positions are fractions of (0 until the view reports its layout).
    Q_PROPERTY(double stickerAreaWidth MEMBER stickerAreaWidth CONSTANT)
    Q_PROPERTY(double stickerAreaHeight MEMBER stickerAreaHeight CONSTANT)
    // The entry's date as the date button shows it.
    Q_PROPERTY(QString dateText MEMBER dateText CONSTANT)
public:
    // The stickers an entry holds at most.
    static constexpr int stickerLimit = 10;

    QString shownTitle;
    bool hasData = false;
    int appBarType = 0;
    int bottomBarType = 0;
    bool readOnly = true;
    bool isCreateNoteMode = true;
    bool shouldShowTitle = false;
    bool shouldShowMood = false;
    bool isTextEmpty = true;
    bool isNoteUpdated = false;
    bool onBackPressedInProgress = false;
    bool openFailed = false;
    int alignment = 0;
    QString fontFamily;
    int textPixelSize = 0;
    int titlePixelSize = 0;
    int datePixelSize = 0;
    double lineHeight = 0;
    QString textColorName;
    QString fontStyleName;
    QString fontSizeName;
    QString alignmentName;
    QString backgroundName;
    bool hasBackground = false;
    NoteBackgroundLook lightLook;
    NoteBackgroundLook darkLook;
    QString listTypeName;
    bool shouldShowListType = false;
    bool shouldShowStickerBottomSheet = false;
    bool shouldShowListBottomSheet = false;
    QVariantList stickers;
    double activeStickerId = 0;
    bool hasActiveSticker = false;
    bool isStickerLimited = false;
    QString templateTutorialMode;
    QString suggestionTemplate;
    bool shouldShowPinScreen = false;
    double titleHeight = 0;
    double stickerAreaWidth = 0;
    double stickerAreaHeight = 0;
    QString dateText;

    // The part that follows from the holder's state alone; the holder fills in the rest.
    static NoteScreenView of(const NoteScreenState& state);

    friend bool operator==(const NoteScreenView&, const NoteScreenView&) = default;
};

} // namespace diary
