#include "spreadsheet/formula/calculation/formula_results.h"

#include <bit>
#include <cstring>

namespace sheet::formula {

namespace {

constexpr int kKindShift = 61;
constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << kKindShift) - 1;

// The kinds of CellValue::Type, from 1 so that no word of a result is 0.
std::uint64_t KindOf(CellValue::Type type) {
    return static_cast<std::uint64_t>(type) + 1;
}

CellValue::Type TypeOf(std::uint64_t word) {
    return static_cast<CellValue::Type>((word >> kKindShift) - 1);
}

} // namespace

std::size_t ComputedResults::Home(Key key) const {
    // Fibonacci hashing, spread over the table's size.
    const unsigned __int128 spread =
        static_cast<unsigned __int128>(key * 0x9E3779B97F4A7C15ull) * slots_.size();
    return static_cast<std::size_t>(spread >> 64);
}

const ComputedResults::Slot* ComputedResults::FindSlot(Key key) const {
    if (slots_.empty()) {
        return nullptr;
    }
    for (std::size_t i = Home(key);; i = i + 1 == slots_.size() ? 0 : i + 1) {
        const Slot& slot = slots_[i];
        if (slot.word == 0) {
            return nullptr;
        }
        if ((slot.word & kKeyMask) == key) {
            return &slot;
        }
    }
}

std::optional<CellValue> ComputedResults::Find(Key key) const {
    const Slot* slot = FindSlot(key);
    if (slot == nullptr) {
        return std::nullopt;
    }
    CellValue value;
    value.type = TypeOf(slot->word);
    switch (value.type) {
    case CellValue::Type::Number:
        value.number = std::bit_cast<double>(slot->payload);
        break;
    case CellValue::Type::String:
        value.text = texts_[static_cast<std::size_t>(slot->payload)];
        break;
    case CellValue::Type::Bool:
        value.boolean = slot->payload != 0;
        break;
    case CellValue::Type::Error:
        value.errorCode = static_cast<int>(slot->payload);
        break;
    case CellValue::Type::Empty:
        break;
    }
    return value;
}

void ComputedResults::Set(Key key, CellValue value) {
    std::uint64_t payload = 0;
    switch (value.type) {
    case CellValue::Type::Number:
        payload = std::bit_cast<std::uint64_t>(value.number);
        break;
    case CellValue::Type::String:
        payload = texts_.size();
        texts_.push_back(std::move(value.text));
        break;
    case CellValue::Type::Bool:
        payload = value.boolean ? 1 : 0;
        break;
    case CellValue::Type::Error:
        payload = static_cast<std::uint64_t>(value.errorCode);
        break;
    case CellValue::Type::Empty:
        break;
    }
    const std::uint64_t word = (key & kKeyMask) | (KindOf(value.type) << kKindShift);
    if (Slot* slot = const_cast<Slot*>(FindSlot(key))) {
        *slot = Slot{word, payload};
        return;
    }
    if ((size_ + 1) * 5 > slots_.size() * 4) { // at most four slots in five taken
        Grow();
    }
    Insert(word, payload);
    ++size_;
}

void ComputedResults::Insert(std::uint64_t word, std::uint64_t payload) {
    for (std::size_t i = Home(word & kKeyMask);; i = i + 1 == slots_.size() ? 0 : i + 1) {
        if (slots_[i].word == 0) {
            slots_[i] = Slot{word, payload};
            return;
        }
    }
}

void ComputedResults::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, old.size() + old.size() / 2), Slot{});
    for (const Slot& slot : old) {
        if (slot.word != 0) {
            Insert(slot.word, slot.payload);
        }
    }
}

void ComputedResults::EraseIf(const std::function<bool(Key key)>& forget) {
    std::vector<bool> gone(slots_.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        gone[i] = slots_[i].word != 0 && forget(slots_[i].word & kKeyMask);
        any = any || gone[i];
    }
    if (!any) {
        return;
    }
    std::vector<Slot> old = std::move(slots_);
    std::vector<std::string> texts = std::move(texts_);
    slots_.assign(old.size(), Slot{});
    texts_.clear();
    size_ = 0;
    for (std::size_t i = 0; i < old.size(); ++i) {
        Slot slot = old[i];
        if (slot.word == 0 || gone[i]) {
            continue;
        }
        if (TypeOf(slot.word) == CellValue::Type::String) {
            const std::size_t text = static_cast<std::size_t>(slot.payload);
            slot.payload = texts_.size();
            texts_.push_back(std::move(texts[text]));
        }
        Insert(slot.word, slot.payload);
        ++size_;
    }
}

void ComputedResults::Clear() {
    std::vector<Slot>().swap(slots_);
    std::vector<std::string>().swap(texts_);
    size_ = 0;
}

} // namespace sheet::formula
