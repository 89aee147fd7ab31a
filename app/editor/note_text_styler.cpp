/*
 * Turns an entry's style choices into the JSON-valued attributes that a RichTextController stores,
 * and into the sizes, line heights and flags the view draws with. The static methods compute from
 * the style they are given, with colours taken from the current theme; the apply methods and
 * appendQuestions() change the controller's text through formatText(). The controller reads the
 * same values back when it builds its formats, so the words used here for alignment and size have
 * to match the ones it compares with.
 */
#include "note_text_styler.h"

#include "rich_text_controller.h"
#include "service/font_styles.h"
#include "themes/theme_notifier.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <document/delta.h>

namespace diary {

namespace {

// The question face that inserted templates keep.
const std::string questionFont = jsonString(QStringLiteral("Nunito-SemiBold"));

// Resolved to a concrete colour from the theme in force at the call. The text then carries that
// colour and not the type, so nothing here makes it follow a later theme change.
QColor styleColorOf(TextColorType type) {
    const DiaryColors& colors = ThemeNotifier::instance().value().colors();
    switch (type) {
    case TextColorType::textPrimary:
        return colors.textPrimary;
    case TextColorType::textTertiary:
        return colors.textTertiary;
    case TextColorType::purple:
        return colors.purpleText;
    case TextColorType::pink:
        return colors.pinkText;
    case TextColorType::green:
        return colors.greenText;
    case TextColorType::red:
        return colors.redText;
    }
    return colors.textPrimary;
}

std::string alignAttribute(AlignmentType type) {
    switch (type) {
    case AlignmentType::center:
        return "center";
    case AlignmentType::end:
        return "right";
    case AlignmentType::start:
        break;
    }
    return "left";
}

// Bold and italic are written as face names here; the other styles take the name NoteFontStyle
// gives them. The controller looks the name up with faceOf() to get family, weight and slant.
std::string fontAttribute(FontStyleType type) {
    if (type == FontStyleType::bold)
        return "Nunito-Bold";
    if (type == FontStyleType::italic)
        return "Nunito-Italic";
    return NoteFontStyle::fontFamily(type).toStdString();
}

// The controller reads "huge" as h1 and "small" as h3, and takes any other non-empty size for h2.
std::string sizeAttribute(FontSizeType type) {
    return type == FontSizeType::h1 ? "huge" : type == FontSizeType::h3 ? "small" : "large";
}

// Attribute values are JSON text, so a plain word needs its quotes: center becomes "center" with
// the quotation marks as part of the string.
std::string quotedAttribute(const std::string& value) {
    return jsonString(QString::fromStdString(value));
}

} // namespace

// The controller is borrowed: it is not deleted here, and it must outlive this object.
NoteTextStyler::NoteTextStyler(RichTextController* text)
    : m_text(text) {}

// Without the font style the "font" key is left out altogether, so laying the result over text
// leaves the faces already there untouched.
NoteTextStyler::Attributes NoteTextStyler::attributes(const NoteTextStyle& style, bool withFontStyle) {
    Attributes out;
    out.emplace_back("align", quotedAttribute(alignAttribute(style.alignmentType)));
    if (withFontStyle)
        out.emplace_back("font", quotedAttribute(fontAttribute(style.fontStyleType)));
    out.emplace_back("color",
                     jsonString(RichTextController::colorAttribute(styleColorOf(style.textColorType))));
    out.emplace_back("size", quotedAttribute(sizeAttribute(style.fontSizeType)));
    return out;
}

int NoteTextStyler::alignment(const NoteTextStyle& style) {
    switch (style.alignmentType) {
    case AlignmentType::center:
        return Qt::AlignHCenter;
    case AlignmentType::end:
        return Qt::AlignRight;
    case AlignmentType::start:
        break;
    }
    return Qt::AlignLeft;
}

QString NoteTextStyler::fontFamily(const NoteTextStyle& style) {
    return NoteFontStyle::faceOf(NoteFontStyle::fontFamily(style.fontStyleType)).family;
}

int NoteTextStyler::textPixelSize(const NoteTextStyle& style) {
    return RichTextController::pixelSizeOf(style.fontSizeType, style.fontStyleType);
}

// Steps down 26, 24, 20 from h1 to h3, and caveat adds 2 at each step: h2 in caveat gives 24 + 2 =
// 26.
int NoteTextStyler::titlePixelSize(const NoteTextStyle& style) {
    const FontSizeType type = style.fontSizeType;
    const int base = type == FontSizeType::h1 ? 26 : type == FontSizeType::h2 ? 24 : 20;
    return style.fontStyleType == FontStyleType::caveat ? base + 2 : base;
}

int NoteTextStyler::datePixelSize(const NoteTextStyle& style) {
    const FontSizeType type = style.fontSizeType;
    const int base = type == FontSizeType::h1 ? 18 : type == FontSizeType::h2 ? 17 : 15;
    return style.fontStyleType == FontStyleType::caveat ? base + 2 : base;
}

double NoteTextStyler::lineHeight(const NoteTextStyle& style) {
    return RichTextController::lineHeightOf(style.fontStyleType);
}

double NoteTextStyler::titleLineHeight(const NoteTextStyle& style) {
    // Its own line height, no style factor: hiding an empty title in read mode takes exactly
    // this much (and its gap) off the content.
    QFont font(fontFamily(style));
    font.setPixelSize(titlePixelSize(style));
    font.setWeight(QFont::DemiBold);
    QTextLayout layout(QStringLiteral("Ag"), font);
    // A line can be created only between beginLayout() and endLayout(); its height stays readable
    // afterwards. The font metrics stand in should no line come.
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.height() : QFontMetricsF(font).height();
}

// The controller is told the style as well as given the "font" attribute: line height and the
// larger caveat sizes follow from its font style and are held in no attribute. The face is laid
// over template questions too.
void NoteTextStyler::applyFontStyle(FontStyleType type) const {
    m_text->setFontStyle(type);
    formatWholeText("font", quotedAttribute(fontAttribute(type)));
}

void NoteTextStyler::applyTextColor(TextColorType type) const {
    formatWholeText("color", jsonString(RichTextController::colorAttribute(styleColorOf(type))));
}

void NoteTextStyler::applyFontSize(FontSizeType type) const {
    formatWholeText("size", quotedAttribute(sizeAttribute(type)));
}

void NoteTextStyler::applyAlignment(AlignmentType type) const {
    formatWholeText("align", quotedAttribute(alignAttribute(type)));
}

void NoteTextStyler::applyStyle(const NoteTextStyle& style, bool withFontStyle) const {
    for (const auto& [key, value] : attributes(style, withFontStyle))
        formatWholeText(key, value);
}

// Each question goes in before the final line break, followed by an empty line for the answer.
// With an empty text and the question "How?", start is 0, the question fills 0 to 3, its break
// stands at 4, and the returned caret is 0 + 4 + 1 = 5, the start of the answer line.
int NoteTextStyler::appendQuestions(const QStringList& questions, const NoteTextStyle& style) const {
    // Questions must not become list items. An empty selection still works here, because
    // formatText() applies a line key to the line of the caret even when the range is empty.
    if (m_text->styleAtCaret().contains("list"))
        m_text->formatText(m_text->selectionStart(), m_text->selectionEnd() - m_text->selectionStart(),
                           "list", {});
    // The length counts the final line break, so 1 means an empty text, which needs no gap before
    // the first question.
    if (m_text->length() > 1)
        m_text->insertText(m_text->length() - 1, QStringLiteral("\n\n"));
    const int start = m_text->length() - 1;
    std::string textFont;
    for (const auto& [key, value] : attributes(style))
        if (key == "font")
            textFont = value;
    for (const QString& question : questions) {
        const int at = m_text->length() - 1;
        m_text->insertText(at, question);
        m_text->formatText(at, int(question.size()), "font", questionFont);
        m_text->insertText(at + int(question.size()), QStringLiteral("\n\n"));
        // The range covers the two breaks just inserted and the final one. It holds no characters
        // of the question, but formatText() also sets the typing format of the lines it touches,
        // so an answer starts in the text's face and not in the question's.
        m_text->formatText(at + int(question.size()), 3, "font", textFont);
    }
    // In the base style the "font" key is withheld, so the questions keep their own face; any
    // other style lays its face over them as well.
    applyStyle(style, style.fontStyleType != FontStyleType::base);
    return start + (questions.isEmpty() ? 0 : int(questions.first().size())) + 1;
}

void NoteTextStyler::formatWholeText(const std::string& key, const std::string& value) const {
    // Over the whole text, the final line break included: its line's typing format carries the
    // style into what is typed next.
    m_text->formatText(0, m_text->length(), key, value);
}

} // namespace diary
