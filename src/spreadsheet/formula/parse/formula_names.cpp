#include "spreadsheet/formula/parse/formula_names.h"

namespace sheet::formula {

void DefinedNames::Add(std::string name, int sheet, std::string formula) {
    if (!formula.empty() && formula.front() == '=') {
        formula.erase(0, 1);
    }
    names_[FoldCase(name)].push_back(Name{sheet, std::move(formula)});
}

std::optional<std::string_view> DefinedNames::Find(std::string_view name, int ownSheet) const {
    const auto found = names_.find(FoldCase(name));
    if (found == names_.end()) {
        return std::nullopt;
    }
    const Name* global = nullptr;
    for (const Name& entry : found->second) {
        if (entry.sheet == ownSheet) {
            return entry.formula;
        }
        if (entry.sheet < 0 && global == nullptr) {
            global = &entry;
        }
    }
    if (global == nullptr) {
        return std::nullopt;
    }
    return std::string_view(global->formula);
}

} // namespace sheet::formula
