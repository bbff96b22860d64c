/*
 * Holds the effect list read from the built-in "octave" resource, the selected index and the last
 * loaded algorithm image, and logs each step to the console. load() fills the list and works out
 * the required algorithm. select() and selectReported() move the selection and signal it.
 * loadSelected() then loads the selected entry's image through loadImage(), which maps the effect
 * name to its resource name.
 */
#include "core/EffectCatalogue.h"

#include "core/BuiltinResources.h"
#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "platform/Dialogs.h"
#include "protocol/StatusReply.h"

namespace {
constexpr int kImageCharactersLogged = 256;  // the first 128 bytes of the image
}  // namespace

EffectCatalogue::EffectCatalogue(EditorContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

void EffectCatalogue::load() {
    names_.clear();
    // If the resource cannot be loaded, the list stays empty and the loader has already shown why.
    // The selection is reset because old indices may no longer match the list.
    if (auto lines = LoadResourceLines(context_, QStringLiteral("octave"))) names_ = *lines;
    selected_ = -1;
    emit namesChanged();
    const QString first = names_.isEmpty() ? QString() : names_.first();
    // An empty list passes an empty name, which gives nullopt and so falls back to the built-in
    // number.
    if (auto number = AlgorithmNumberOfEffectName(first)) {
        requiredAlgorithm_ = *number;
        return;
    }
    requiredAlgorithm_ = kBuiltinAlgorithmNumber;
    log(QStringLiteral("The effect list's first entry \"%1\" names no algorithm number; "
                       "required algorithm: %2")
            .arg(first)
            .arg(kBuiltinAlgorithmNumber));
}

void EffectCatalogue::select(int index) {
    // An out-of-range index becomes -1, so a stale index deselects instead of pointing past the
    // list.
    if (index < -1 || index >= names_.size()) index = -1;
    // No signal is sent when the selection stays the same.
    if (index == selected_) return;
    selected_ = index;
    emit selectionChanged(selected_);
}

bool EffectCatalogue::selectReported(const QString& effectNumberText) {
    const auto index = varkunda::protocol::ParseDecimalDigits(effectNumberText.toStdString());
    // The index must parse and be below the list size, which is compared unsigned before the int
    // cast. With five names, "3" selects entry 3, while "7" deselects and shows a message.
    if (index && *index < static_cast<unsigned>(names_.size())) {
        select(static_cast<int>(*index));
        return true;
    }
    // This signals only if an entry was selected before.
    select(-1);
    const QString message = QStringLiteral(
                                "The pedal reports effect number %1, which is not in the effect "
                                "list: no effect was selected.")
                                .arg(effectNumberText);
    log(message);
    context_.dialogs.showMessage(message);
    return false;
}

bool EffectCatalogue::loadSelected() {
    log(QStringLiteral("efx index :") + QString::number(selected_));
    if (selected_ < 0) {
        log(QStringLiteral("No effect is selected: nothing was loaded."));
        return false;
    }
    const QString name = names_.at(selected_);
    log(QStringLiteral("selected effect name: ") + name);
    if (!loadImage(name)) return false;
    log(QStringLiteral("filecontent (first 128 bytes): ") + imageText().left(kImageCharactersLogged));
    return true;
}

// The name and the image change together: after a failed load both are still those of
// the effect loaded before, never a new name over an old image.
bool EffectCatalogue::loadImage(const QString& effectName) {
    const QString resourceName = ResourceNameOf(effectName);
    log(QStringLiteral("resource name: ") + resourceName);
    auto lines = LoadResourceLines(context_, resourceName);
    if (!lines) return false;
    loadedName_ = effectName;
    imageLines_ = *lines;
    return true;
}

void EffectCatalogue::log(const QString& text) const { context_.console.print(text); }
