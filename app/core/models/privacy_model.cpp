/*
 * Waits on a stored route future. Nothing resets that to none once it is set, so later waits use
 * the last one stored.
 */
#include "privacy_model.h"
#include "model_scope.h"


namespace diary {

PrivacyModel* PrivacyModel::create(QQmlEngine*, QJSEngine*)
{
    return ModelScope::current().get<PrivacyModel>();
}

PrivacyModel::PrivacyModel(QObject* parent)
    : QObject(parent)
{
}


QCoro::Task<void> PrivacyModel::waitForPinScreen() const
{
    if (!m_pinScreenFuture)
        co_return;
    const RouteFuture future = *m_pinScreenFuture; // the model may change meanwhile
    co_await future;
}

} // namespace diary

#include "moc_privacy_model.cpp"
