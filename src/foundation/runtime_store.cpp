#include "foundation/runtime_store.h"

#include "foundation/text_list.h"
#include "foundation/text_utils.h"

#include <mutex>

namespace {

// The placement worker threads call in while the user-interface thread runs, hence the lock.
struct RuntimeStore {
    std::mutex mutex;
    CTextList names; // lower-cased
    CTextList values;
};

RuntimeStore& Store() {
    static RuntimeStore store;
    return store;
}

} // namespace

std::string RuntimeValue(const std::string& name, const std::string& value, bool set) {
    const std::string lowered = LowerText(name);
    RuntimeStore& store = Store();
    std::lock_guard lock(store.mutex);
    int i = store.names.Find(lowered);
    if (i < 0) {
        i = store.names.Add(lowered);
        store.values.SetAtGrow(i, value);
    } else if (set) {
        store.values.SetAt(i, value);
    }
    return store.values.GetAt(i);
}

void ResetRuntimeValuesForTesting() {
    RuntimeStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.names.RemoveAll();
    store.values.RemoveAll();
}
