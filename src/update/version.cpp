#include "update/version.h"

#include "foundation/text_store/foundation.h"
#include "foundation/text_store/update.h"

std::string GetVersionString() {
    return textstore::kVersionText;
}

std::string GetClientName() {
    return textstore::kClientName;
}

std::string DefaultServerUrl() {
    return textstore::kDefaultServerUrl;
}
