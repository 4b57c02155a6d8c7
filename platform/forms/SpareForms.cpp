#include "platform/forms/SpareForms.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace forms::detail {
namespace {

// Guarded: a kept form may still be deleted by the toolkit (at the end of the program).
std::vector<QPointer<QObject>>& spares() {
    static std::vector<QPointer<QObject>> forms;
    return forms;
}

} // namespace

void KeepSpare(QObject& form) {
    spares().emplace_back(&form);
}

QObject* TakeSpare(const std::type_info& kind) {
    std::vector<QPointer<QObject>>& kept = spares();
    std::erase_if(kept, [](const QPointer<QObject>& form) { return form.isNull(); });
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const QPointer<QObject>& form) {
        return typeid(*form.data()) == kind;
    });
    if (found == kept.end())
        return nullptr;
    QObject* form = found->data();
    kept.erase(found);
    return form;
}

} // namespace forms::detail
