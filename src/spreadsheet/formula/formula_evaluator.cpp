#include "spreadsheet/formula/formula_evaluator.h"

#include <cmath>
#include <vector>

#include "spreadsheet/formula/formula_functions.h"

namespace sheet::formula {

namespace {

// How an expression is wanted: as a reference where one stands, as one value, or as an array.
enum class Mode { Reference, Value, Array };

class Evaluator {
public:
    Evaluator(const ParsedFormula& formula, CellSource& cells, int row, int column)
        : formula_(formula), cells_(cells), row_(row), column_(column) {}

    Operand Evaluate(int index, Mode mode);
    CellValue ValueOf(int index) { return Single(Evaluate(index, Mode::Value)); }
    Operand ArrayOf(int index);
    CellSource& Cells() { return cells_; }
    int Sheet() const { return formula_.sheet; }
    int Row() const { return row_; }
    int Column() const { return column_; }
    void SpendItems(long long items);
    const Node& NodeAt(int index) const { return formula_.nodes[static_cast<std::size_t>(index)]; }

private:
    // The value a reference or array gives where one value is wanted: the referenced cell in the formula's
    // own row or column (an area of one cell: that cell); an array's first item.
    CellValue Single(const Operand& operand);
    Operand AsArray(const Operand& operand);
    Operand Binary(const Node& node, Mode mode);
    Operand CallFunction(const Node& node, Mode mode);

    const ParsedFormula& formula_;
    CellSource& cells_;
    int row_;
    int column_;
    long long arrayItems_ = 0;
};

class CallArguments final : public Arguments {
public:
    CallArguments(Evaluator& evaluator, const Node& node) : evaluator_(evaluator), node_(node) {}

    int Count() const override { return static_cast<int>(node_.children.size()); }
    bool Missing(int index) const override;
    Operand Reference(int index) override;
    CellValue Value(int index) override;
    Operand ArrayOf(int index) override;
    AreaValues Values(const Area& area) override { return evaluator_.Cells().Values(area); }
    std::optional<Area> ReferenceOf(std::string_view text) override {
        return evaluator_.Cells().ReferenceOf(text, evaluator_.Sheet());
    }
    int Sheet() const override { return evaluator_.Sheet(); }
    int Row() const override { return evaluator_.Row(); }
    int Column() const override { return evaluator_.Column(); }
    void Spend(long long items) override { evaluator_.SpendItems(items); }

private:
    int Child(int index) const { return node_.children.at(static_cast<std::size_t>(index)); }

    Evaluator& evaluator_;
    const Node& node_;
};

CellValue ApplyBinary(BinaryOp op, const CellValue& left, const CellValue& right) {
    if (op == BinaryOp::Concat) {
        const TextOrError a = ToText(left);
        if (a.error) {
            return *a.error;
        }
        const TextOrError b = ToText(right);
        if (b.error) {
            return *b.error;
        }
        return Text(a.text + b.text);
    }
    if (op >= BinaryOp::Equal) {
        if (IsError(left)) {
            return left;
        }
        if (IsError(right)) {
            return right;
        }
        const int order = CompareValues(left, right);
        switch (op) {
        case BinaryOp::Equal:
            return Boolean(order == 0);
        case BinaryOp::NotEqual:
            return Boolean(order != 0);
        case BinaryOp::Less:
            return Boolean(order < 0);
        case BinaryOp::Greater:
            return Boolean(order > 0);
        case BinaryOp::LessEqual:
            return Boolean(order <= 0);
        default:
            return Boolean(order >= 0);
        }
    }
    const NumberOrError a = ToNumber(left);
    if (a.error) {
        return *a.error;
    }
    const NumberOrError b = ToNumber(right);
    if (b.error) {
        return *b.error;
    }
    switch (op) {
    case BinaryOp::Add:
        return NumberResult(a.number + b.number);
    case BinaryOp::Subtract:
        return NumberResult(a.number - b.number);
    case BinaryOp::Multiply:
        return NumberResult(a.number * b.number);
    case BinaryOp::Divide:
        return b.number == 0 ? Error(kErrorDivide) : NumberResult(a.number / b.number);
    default:
        if (a.number == 0 && b.number == 0) {
            return Error(kErrorNumber);
        }
        if (a.number == 0 && b.number < 0) {
            return Error(kErrorDivide);
        }
        return NumberResult(std::pow(a.number, b.number));
    }
}

CellValue Negated(const CellValue& value) {
    const NumberOrError number = ToNumber(value);
    return number.error ? *number.error : Number(-number.number);
}

CellValue Percented(const CellValue& value) {
    const NumberOrError number = ToNumber(value);
    return number.error ? *number.error : Number(number.number / 100);
}

// Counts the items of the arrays a formula holds against kMaxArrayCells.
void Spend(long long& spent, long long items) {
    spent += items;
    if (spent > kMaxArrayCells) {
        throw NotComputable("arrays too large to compute");
    }
}

// The rectangle of an item-wise result whose items depend on where they stand: the held parts of the
// arrays, and where an array is smaller than the result (those items are #N/A). Every item outside it is
// the operation applied to the arrays' fills.
Area ItemwisePart(const std::vector<const Operand*>& operands, int rows, int columns) {
    Bounds bounds;
    for (const Operand* operand : operands) {
        // An array of one item is the same everywhere, as a single value is.
        if (operand->kind != Operand::Kind::Array || operand->ItemCount() == 1) {
            continue;
        }
        // An array of one row or column stretches: its part covers the result's whole length there.
        const bool oneRow = operand->rows == 1;
        const bool oneColumn = operand->columns == 1;
        bounds.Add(oneRow ? 0 : operand->partRow, oneColumn ? 0 : operand->partColumn,
                   oneRow ? rows * operand->partRows : operand->partRows,
                   oneColumn ? columns * operand->partColumns : operand->partColumns);
        if (!oneRow && operand->rows < rows) {
            bounds.Add(operand->rows, 0, rows - operand->rows, columns);
        }
        if (!oneColumn && operand->columns < columns) {
            bounds.Add(0, operand->columns, rows, columns - operand->columns);
        }
    }
    return bounds.AsArea();
}

// An operation of single values applied item by item over arrays; an array of one row or one column
// stretches over the other's size, and items beyond an array's size are #N/A.
template <class Apply>
Operand Itemwise(const std::vector<const Operand*>& operands, long long& spent, Apply apply) {
    int rows = 1;
    int columns = 1;
    for (const Operand* operand : operands) {
        if (operand->kind == Operand::Kind::Array) {
            rows = std::max(rows, operand->rows);
            columns = std::max(columns, operand->columns);
        }
    }
    const Area part = ItemwisePart(operands, rows, columns);
    Spend(spent, part.CellCount());
    std::vector<CellValue> items;
    items.reserve(static_cast<std::size_t>(part.CellCount()));
    std::vector<CellValue> values(operands.size());
    for (int r = part.row; r < part.row + part.rows; ++r) {
        for (int c = part.column; c < part.column + part.columns; ++c) {
            bool outside = false;
            for (std::size_t i = 0; i < operands.size(); ++i) {
                const Operand& operand = *operands[i];
                if (operand.kind != Operand::Kind::Array) {
                    values[i] = operand.value;
                    continue;
                }
                const int rr = operand.rows == 1 ? 0 : r;
                const int cc = operand.columns == 1 ? 0 : c;
                if (rr >= operand.rows || cc >= operand.columns) {
                    outside = true;
                    break;
                }
                values[i] = operand.Item(rr, cc);
            }
            items.push_back(outside ? Error(kErrorNotAvailable) : apply(values));
        }
    }
    CellValue fill;
    if (part.CellCount() < static_cast<long long>(rows) * columns) {
        for (std::size_t i = 0; i < operands.size(); ++i) {
            const Operand& operand = *operands[i];
            values[i] = operand.kind != Operand::Kind::Array ? operand.value
                        : operand.ItemCount() == 1           ? operand.Item(0, 0)
                                                             : operand.fill;
        }
        fill = apply(values);
    }
    return Operand::Sparse(rows, columns, part, std::move(items), std::move(fill));
}

void Evaluator::SpendItems(long long items) {
    Spend(arrayItems_, items);
}

CellValue Evaluator::Single(const Operand& operand) {
    switch (operand.kind) {
    case Operand::Kind::Value:
        return operand.value;
    case Operand::Kind::Array:
        return operand.ItemCount() == 0 ? Error(kErrorValue) : operand.Item(0, 0);
    case Operand::Kind::Area:
        break;
    }
    const Area& area = operand.area;
    int row = area.row;
    int column = area.column;
    if (area.rows != 1) {
        if (area.columns != 1 || row_ < area.row || row_ >= area.row + area.rows) {
            return Error(kErrorValue);
        }
        row = row_;
    } else if (area.columns != 1) {
        if (column_ < area.column || column_ >= area.column + area.columns) {
            return Error(kErrorValue);
        }
        column = column_;
    }
    return cells_.Cell(area.sheet, row, column);
}

Operand Evaluator::AsArray(const Operand& operand) {
    if (operand.kind != Operand::Kind::Area) {
        return operand;
    }
    const Area& area = operand.area;
    // Only the cells within the sheet's used area are held; the others are empty.
    const AreaValues values = cells_.Values(area);
    Spend(arrayItems_, values.part.CellCount());
    Area part;
    part.row = values.part.row - area.row;
    part.column = values.part.column - area.column;
    part.rows = values.part.rows;
    part.columns = values.part.columns;
    return Operand::Sparse(area.rows, area.columns, part, *values.values, CellValue{});
}

Operand Evaluator::ArrayOf(int index) {
    return AsArray(Evaluate(index, Mode::Array));
}

Operand Evaluator::Evaluate(int index, Mode mode) {
    const Node& node = formula_.nodes[static_cast<std::size_t>(index)];
    switch (node.kind) {
    case NodeKind::Constant:
        return Operand::Of(node.value);
    case NodeKind::Missing:
        return Operand::Of(CellValue{});
    case NodeKind::Reference:
        if (mode == Mode::Value) {
            return Operand::Of(Single(Operand::Of(node.area)));
        }
        return Operand::Of(node.area);
    case NodeKind::Negate:
    case NodeKind::Percent: {
        const auto apply = node.kind == NodeKind::Negate ? Negated : Percented;
        if (mode == Mode::Array) {
            const Operand operand = ArrayOf(node.children[0]);
            if (operand.kind == Operand::Kind::Array) {
                return Itemwise({&operand}, arrayItems_,
                                [&](const std::vector<CellValue>& v) { return apply(v[0]); });
            }
            return Operand::Of(apply(operand.value));
        }
        return Operand::Of(apply(ValueOf(node.children[0])));
    }
    case NodeKind::Binary:
        return Binary(node, mode);
    case NodeKind::Call: {
        Operand result = CallFunction(node, mode);
        if (mode == Mode::Value && result.kind != Operand::Kind::Value) {
            return Operand::Of(Single(result));
        }
        return result;
    }
    }
    return Operand::Of(Error(kErrorValue));
}

// A chain of operators that group from the left (A1+A2+A3+...) is computed in one loop down its left
// operands, so that its length costs no stack: only the right operands nest (see Node::depth).
Operand Evaluator::Binary(const Node& node, Mode mode) {
    std::vector<const Node*> chain{&node};
    while (NodeAt(chain.back()->children[0]).kind == NodeKind::Binary) {
        chain.push_back(&NodeAt(chain.back()->children[0]));
    }
    const int first = chain.back()->children[0];
    if (mode == Mode::Array) {
        Operand left = ArrayOf(first);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const BinaryOp op = (*it)->op;
            const Operand right = ArrayOf((*it)->children[1]);
            if (left.kind == Operand::Kind::Array || right.kind == Operand::Kind::Array) {
                left = Itemwise({&left, &right}, arrayItems_, [op](const std::vector<CellValue>& v) {
                    return ApplyBinary(op, v[0], v[1]);
                });
            } else {
                left = Operand::Of(ApplyBinary(op, left.value, right.value));
            }
        }
        return left;
    }
    CellValue left = ValueOf(first);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const CellValue right = ValueOf((*it)->children[1]);
        left = ApplyBinary((*it)->op, left, right);
    }
    return Operand::Of(std::move(left));
}

Operand Evaluator::CallFunction(const Node& node, Mode mode) {
    const FunctionEntry& function = *node.function;
    CallArguments arguments(*this, node);
    if (function.byCall != nullptr) {
        return function.byCall(arguments);
    }
    if (mode == Mode::Array) {
        std::vector<Operand> operands;
        operands.reserve(node.children.size());
        bool anyArray = false;
        for (const int child : node.children) {
            operands.push_back(ArrayOf(child));
            anyArray = anyArray || operands.back().kind == Operand::Kind::Array;
        }
        if (anyArray) {
            std::vector<const Operand*> pointers;
            for (const Operand& operand : operands) {
                pointers.push_back(&operand);
            }
            return Itemwise(pointers, arrayItems_, function.byValue);
        }
        std::vector<CellValue> values;
        for (const Operand& operand : operands) {
            values.push_back(operand.value);
        }
        return Operand::Of(function.byValue(values));
    }
    std::vector<CellValue> values;
    values.reserve(node.children.size());
    for (const int child : node.children) {
        values.push_back(ValueOf(child));
    }
    return Operand::Of(function.byValue(values));
}

bool CallArguments::Missing(int index) const {
    return index >= Count() || evaluator_.NodeAt(Child(index)).kind == NodeKind::Missing;
}

Operand CallArguments::Reference(int index) {
    return evaluator_.Evaluate(Child(index), Mode::Reference);
}

CellValue CallArguments::Value(int index) {
    return evaluator_.ValueOf(Child(index));
}

Operand CallArguments::ArrayOf(int index) {
    return evaluator_.ArrayOf(Child(index));
}

} // namespace

CellValue Evaluate(const ParsedFormula& formula, CellSource& cells, int row, int column) {
    Evaluator evaluator(formula, cells, row, column);
    CellValue value = evaluator.ValueOf(formula.root);
    if (value.type == CellValue::Type::Empty) {
        return Number(0); // a formula never shows an empty cell: =A1 of an empty A1 is 0
    }
    return value;
}

} // namespace sheet::formula
