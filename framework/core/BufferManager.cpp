/*
 * Writes to and erases from the shared value table, keeping its pointer null while there are no
 * entries.
 */
#include "framework/core/BufferManager.h"

namespace Nuvik {

void BufferManager::SetVar(const std::string& key, std::any value) {
    if (!table_) table_ = std::make_unique<std::map<std::string, std::any>>();
    (*table_)[key] = std::move(value);
}

void BufferManager::RemoveVar(const std::string& key) {
    if (!table_) return;
    table_->erase(key);
    if (table_->empty()) table_.reset();
}

}  // namespace Nuvik
