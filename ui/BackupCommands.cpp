/*
 * Swaps in a backup's lines and converts them under one scoped update that ends on return.
 */
#include "ui/BackupCommands.h"

#include "core/TimerList.h"

namespace qv {

void LoadBackupLines(TimerListStore& store, std::vector<std::wstring> lines) {
    TimerListUpdate update(store.List());
    store.List().Assign(std::move(lines));
    store.ConvertLegacyLines();
}

} // namespace qv
