#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>

namespace backup {

// Completes with the write of a model's switch, which already shows the new value. When the store
// could not commit it (a full disk), `goBack` puts the switch back to `before` and notifies, or
// returns false when the switch was changed again meanwhile; with it the key is written back (the
// store has taken the failed commit back already, so this changes nothing then). The failure then
// goes on to the caller, to be reported once: writing the key back fails for the same cause and is
// not reported again.
QCoro::Task<void> followSwitchWrite(QCoro::Task<void> write, QString key, bool before,
                                    std::function<bool()> goBack);

} // namespace backup
