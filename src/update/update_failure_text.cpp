#include "update/update_failure_text.h"

#include "foundation/file_write_error_text.h"
#include "foundation/text_store/update.h"
#include "foundation/translation.h"

std::string UpdateFileFailureText(const char* messageKey, const std::string& path,
                                  const platform::FileWriteError& error) {
    return TranslateText(messageKey) + "\n" + path + "\n" + FileWriteErrorText(error) + "\n" +
           TranslateText(textstore::kTextUpdateByHand);
}
