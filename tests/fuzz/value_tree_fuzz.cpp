// libFuzzer entry for the builders that turn the debugger's value trees into
// script values and variants (fuzz_value_tree with ZQ_FUZZ). Each input byte
// is one builder call, fed to both builders in any order, nested or not:
//   byte % 9: 0 signed, 1 unsigned, 2 string, 3 no value, 4 open a
//   structure, 5 open an array, 6 close a structure, 7 close an array,
//   8 start again; byte / 9 picks the member name and the number.
// The results are then walked as a script and a reader of variants would.
#include "dwarf/expression/ExpressionValue.h"
#include "script/engine/ESClass.h"
#include "script/engine/ESContext.h"
#include "script/host/JavaScriptVariableView.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>

namespace {

const char* const treeNames[] = {"a", "b", "length", "0", "1", "prototype", "", "x y"};

size_t walkScript(ESContext* context, const ESValue& value, int depth, std::unordered_set<ESObject*>& seen)
{
    if (!value.isObject())
        return size_t(context->toString(value).size());
    ESObject* object = value.object;
    if (depth > 200 || !seen.insert(object).second)
        return 0;
    size_t total = 0;
    for (const ESSlot& slot : object->properties) {
        if (slot.atom)
            total += walkScript(context, object->esClass->get(context, object, slot.atom), depth + 1, seen);
    }
    return total;
}

size_t walkVariant(const QVariant& value, int depth)
{
    if (depth > 200)
        return 0;
    size_t total = 0;
    if (value.type() == QVariant::List) {
        for (const QVariant& element : value.toList())
            total += walkVariant(element, depth + 1);
    } else if (value.type() == QVariant::Map) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            total += size_t(it.key().size()) + walkVariant(it.value(), depth + 1);
    } else {
        total += size_t(value.toString().size());
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A context of its own: what a run makes goes with it, so the run frees
    // all it took and the fuzzer has no leak to look for.
    auto context = std::make_unique<ESContext>();
    ESContext::initialize(context.get());
    context->setMemoryLimit(size_t(64) << 20);

    JavaScriptVariableView script;
    QVariantBuilder variants;
    script.reset(context.get());
    const ExpressionValue none;
    try {
        for (size_t i = 0; i < size && i < 8192; ++i) {
            const int operation = data[i] % 9;
            const int argument = data[i] / 9;
            const QString name = QString::fromLatin1(treeNames[argument % 8]);
            ExpressionValue value;
            switch (operation) {
            case 0:
                value = ExpressionValue(qint64(argument) - 14, 1 << (argument % 4));
                break;
            case 1:
                value = ExpressionValue(quint64(0xFFFFFFF0u + quint64(argument)), 4);
                break;
            case 2:
                value = ExpressionValue(name, name.size());
                break;
            default:
                break;
            }
            for (VariableListBuilder* builder :
                 {static_cast<VariableListBuilder*>(&script), static_cast<VariableListBuilder*>(&variants)}) {
                switch (operation) {
                case 0:
                case 1:
                case 2:
                case 3:
                    builder->addValue(name, name, operation == 3 ? none : value, QStringLiteral("int"), QString());
                    break;
                case 4:
                    builder->beginStructure(name, name, none, QStringLiteral("struct s"), QString(), 4);
                    break;
                case 5:
                    builder->beginArray(name, name, none, QStringLiteral("int[2]"), QString(), 8);
                    break;
                case 6:
                    builder->endStructure(nullptr);
                    break;
                case 7:
                    builder->endArray(nullptr);
                    break;
                default:
                    break;
                }
            }
            if (operation == 8) {
                script.reset(context.get());
                variants.reset();
            }
        }
        std::unordered_set<ESObject*> seen;
        walkScript(context.get(), script.result(), 0, seen);
    } catch (const ESFatalError&) {
        // The memory limit.
        return 0;
    }
    walkVariant(variants.result(), 0);
    return 0;
}
