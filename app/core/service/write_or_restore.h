#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace diary {

class PreferencesService;

// One preference written so that it holds or leaves no trace. When the store cannot commit the
// write (a full disk), the key goes back to what it held before (its value, or none) unless a
// later write changed it meanwhile (the store itself takes a failed commit back to what the file
// holds), and a switch bound to it shows that. The failure then goes on to the caller, to be
// reported once; the undo fails for the same cause and is not reported again.
// `write` is the store's own write of `value` unless given (a model's setter that also notifies).
// Defined for bool, qint64 and QString.
template <typename T>
QCoro::Task<void> writeOrRestore(std::shared_ptr<PreferencesService> prefs, QString key, T value,
                                 std::function<QCoro::Task<void>()> write = {});

extern template QCoro::Task<void> writeOrRestore<bool>(std::shared_ptr<PreferencesService>, QString, bool,
                                                       std::function<QCoro::Task<void>()>);
extern template QCoro::Task<void> writeOrRestore<qint64>(std::shared_ptr<PreferencesService>, QString, qint64,
                                                         std::function<QCoro::Task<void>()>);
extern template QCoro::Task<void> writeOrRestore<QString>(std::shared_ptr<PreferencesService>, QString, QString,
                                                          std::function<QCoro::Task<void>()>);

} // namespace diary
