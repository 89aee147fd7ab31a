/*
 * Backs the template picker, its preview dialog, the tutorial and suggestion overlays, the banner
 * and the what's-new dialog. Taps that concern a template bring its name, which TemplateCatalogue
 * resolves before the picker acts on it. In the picker, the add button and a confirmed preview
 * both end in choose, which leaves the page with the template as the route's result. m_chosen and
 * m_closed keep that to one choice and one closing event. The overlay and banner functions keep no
 * state of their own.
 */
#include "template_views.h"

#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "service/analytics_service.h"
#include "service/templates/template_string.h"
#include "service/templates/templates_model.h"
#include "models/model_scope.h"
#include "note_screen_cubit.h"
#include "widgets/dialogs/diary_dialogs.h"

#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

namespace {

// Looked up afresh on each call; null when no ModelScope is registered, so the caller has to test
// it.
TemplatesModel* scopeTemplatesModel()
{
    auto& locator = platform::ServiceLocator::instance();
    if (!locator.isRegistered<ModelScope>())
        return nullptr;
    return locator.get<ModelScope>()->get<TemplatesModel>();
}

QUrl templatesQml(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/Editor/templates/") + QLatin1String(file));
}

} // namespace

// ---- picker

TemplateScreenController::TemplateScreenController(QObject* parent)
    : QObject(parent)
{
}

// Covers a controller destroyed before the page reported its removal; if it did report it,
// m_closed makes this call do nothing.
TemplateScreenController::~TemplateScreenController()
{
    removed();
}

// The picker list, the preview dialog and the suggestion card all build on this map, so a renamed
// key affects all three.
QVariantMap TemplateScreenController::card(Template value)
{
    const TemplateInfo& info = TemplateCatalogue::info(value);
    return {{QStringLiteral("name"), info.name},
            {QStringLiteral("title"), TemplateString::title(value)},
            {QStringLiteral("description"), TemplateString::description(value)},
            {QStringLiteral("questions"), TemplateString::questions(value)},
            {QStringLiteral("picture"), QStringLiteral("qrc:/qt/qml/Diary/") + info.picture},
            {QStringLiteral("lightColor"), info.lightColor},
            {QStringLiteral("darkColor"), info.darkColor},
            {QStringLiteral("previewHeight"), info.preview.height},
            {QStringLiteral("previewWidth"), info.preview.width},
            {QStringLiteral("previewRight"), info.preview.rightOrZero()},
            {QStringLiteral("previewBottom"), info.preview.bottom}};
}

QVariantList TemplateScreenController::cards() const
{
    QVariantList list;
    for (const TemplateInfo& info : TemplateCatalogue::all())
        list << card(info.value);
    return list;
}

std::optional<Template> TemplateScreenController::chosenTemplate(const QVariant& routeResult)
{
    // The type must match exactly. Without this test, value<Template>() would turn an empty result
    // into a default template, and closing the picker would look like a choice.
    if (routeResult.metaType() != QMetaType::fromType<Template>())
        return std::nullopt;
    return routeResult.value<Template>();
}

void TemplateScreenController::entered()
{
    // Started without waiting, so entering the page is not held up; without a model nothing is
    // recorded.
    if (auto* model = scopeTemplatesModel())
        platform::spawn(model->setTemplateScreenShown());
}

void TemplateScreenController::openPreview(const QString& name, const QString& type)
{
    const auto value = TemplateCatalogue::fromName(name);
    // Unknown names and taps after a choice are dropped before the event, so they are not counted
    // either.
    if (!value || m_chosen)
        return;
    AnalyticsService::trackInBackground(TemplatesEvents::templatePreviewShow(name, type));
    platform::spawn(showPreview(*value));
}

QCoro::Task<void> TemplateScreenController::showPreview(Template value)
{
    // The dialog may stay open longer than the controller lives, so the guard is tested before
    // choose is called. A dialog dismissed without a value, or closed with false, leaves the
    // picker as it was.
    QPointer<TemplateScreenController> self(this);
    QVariantMap properties{{QStringLiteral("card"), card(value)}};
    const auto added = co_await showDiaryDialog(templatesQml("TemplateInfoDialog.qml"), std::move(properties));
    if (self && added && added->toBool())
        self->choose(value);
}

// Sends the event only. The choice itself reaches showPreview as the dialog's result, and that
// path does not send noteTemplatesAddClick.
void TemplateViewLogic::previewAddTapped(const QString& name)
{
    AnalyticsService::trackInBackground(TemplatesEvents::templatePreviewAdd(name));
}

void TemplateViewLogic::previewCloseTapped(const QString& name)
{
    AnalyticsService::trackInBackground(TemplatesEvents::templatePreviewClose(name));
}

void TemplateScreenController::addTapped(const QString& name)
{
    const auto value = TemplateCatalogue::fromName(name);
    if (!value || m_chosen)
        return;
    AnalyticsService::trackInBackground(TemplatesEvents::noteTemplatesAddClick(name));
    choose(*value);
}

void TemplateScreenController::choose(Template value)
{
    // A preview answer can arrive after the page has gone; going back then would close some other
    // page. m_chosen is set before navigating so that further taps are ignored while the page
    // leaves.
    if (m_chosen || m_closed)
        return;
    m_chosen = true;
    NavigationService::navigator().back(QVariant::fromValue(value));
}

void TemplateScreenController::closeTapped()
{
    // Sends no event itself: removed() reports the closing for every way out.
    if (m_chosen || m_closed)
        return;
    NavigationService::navigator().back();
}

void TemplateScreenController::removed()
{
    // Reached from the page and from the destructor, and only the first call counts. The event is
    // also sent after a template was chosen, since m_chosen is not looked at.
    if (m_closed)
        return;
    m_closed = true;
    AnalyticsService::trackInBackground(TemplatesEvents::noteTemplatesClose());
}

// ---- overlays, banner, what's new

double TemplateViewLogic::tutorialCardWidth(double availableWidth)
{
    // Takes 60% of the width within limits: 300 gives 206 (180 is too narrow), 400 gives 240, and
    // 600 gives 309 (360 is too wide).
    return std::clamp(availableWidth * 0.6, 206.0, 309.0);
}

QVariantMap TemplateViewLogic::suggestionCard(const QString& templateName)
{
    // An unknown name gives an empty map, without even the "firstQuestion" key.
    const auto value = TemplateCatalogue::fromName(templateName);
    if (!value)
        return {};
    QVariantMap map = TemplateScreenController::card(*value);
    const QStringList questions = TemplateString::questions(*value);
    // first() must not be called on an empty list, so a template without questions gets an empty
    // string.
    map.insert(QStringLiteral("firstQuestion"), questions.isEmpty() ? QString() : questions.first());
    return map;
}

void TemplateViewLogic::tutorialShown()
{
    AnalyticsService::trackInBackground(TemplatesEvents::noteTemplateTooltipShow());
}

void TemplateViewLogic::tutorialOpenTapped()
{
    AnalyticsService::trackInBackground(TemplatesEvents::noteTemplateTooltipOpenClick());
}

void TemplateViewLogic::tutorialCloseTapped()
{
    AnalyticsService::trackInBackground(TemplatesEvents::noteTemplateTooltipCloseClick());
}

void TemplateViewLogic::suggestionShown()
{
    AnalyticsService::trackInBackground(TemplatesEvents::noteTemplateSuggestionShow());
}

void TemplateViewLogic::suggestionAnswered(const QString& type, const QString& templateName)
{
    AnalyticsService::trackInBackground(TemplatesEvents::noteTemplateSuggestionAnswer(type, templateName));
}

void TemplateViewLogic::suggestionClosed()
{
    AnalyticsService::trackInBackground(TemplatesEvents::noteTemplateSuggestionClose());
}

void TemplateViewLogic::answerSuggestion(NoteScreenCubit* cubit, const QString& templateName)
{
    // A null cubit or an unknown name makes this do nothing.
    const auto value = TemplateCatalogue::fromName(templateName);
    if (cubit && value)
        cubit->onTemplateSuggestionAnswerTap(*value);
}

void TemplateViewLogic::bannerShown(const QString& from)
{
    AnalyticsService::trackInBackground(TemplatesEvents::templateBannerShow(from));
}

void TemplateViewLogic::bannerTapped(const QString& from)
{
    AnalyticsService::trackInBackground(TemplatesEvents::templateBannerClick(from));
}

QCoro::Task<bool> showTemplateWhatsNewDialog()
{
    AnalyticsService::trackInBackground(TemplatesEvents::whatsNewTemplateDialogShow());
    // "Try it" closes with true, "Cancel" with false; a tap beside the dialog or the back
    // gesture closes it without a value and sends nothing.
    const auto answer = co_await showDiaryDialog(templatesQml("TemplateWhatsNewDialog.qml"));
    // The caller gets false here just as for "Cancel"; only the events tell the two apart.
    if (!answer)
        co_return false;
    const bool tryIt = answer->toBool();
    AnalyticsService::trackInBackground(tryIt ? TemplatesEvents::whatsNewTemplateDialogTryClick()
                : TemplatesEvents::whatsNewTemplateDialogCancelClick());
    co_return tryIt;
}

} // namespace diary

#include "moc_template_views.cpp"
