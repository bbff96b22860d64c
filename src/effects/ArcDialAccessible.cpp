#include "effects/ArcDialAccessible.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "effects/ArcDial.h"
#include "ui/ReadOnlyAccessibleText.h"

namespace {

// Qt's own slider interface would read the degrees turned for every dial; this one
// reads what the dial says it shows: its value as a number and as the value text (the
// one the command line reads and sets), and as its text that number on its scale ("512
// of 1023", "step 12 of 24"), which is what a screen reader speaks.
//
// The dial is told to assistive tools as a spin box: turned by Up and Down as one, it is
// the role whose shown text screen readers speak as its value. A dial's value they
// would speak as the bare number, since Qt gives them no value text of its own.
class AccessibleArcDial : public QAccessibleWidget,
                          public QAccessibleValueInterface,
                          public ReadOnlyAccessibleText {
  public:
    explicit AccessibleArcDial(ArcDial* dial) : QAccessibleWidget(dial, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return dial()->readingText();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return dial()->reading(); }
    void setCurrentValue(const QVariant& value) override { dial()->setReading(value.toInt()); }
    QVariant maximumValue() const override { return dial()->readingMaximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    // The text: the spoken reading.
    QString spokenText() const override { return dial()->spokenReading(); }

  private:
    ArcDial* dial() const { return static_cast<ArcDial*>(widget()); }
};

QAccessibleInterface* ArcDialFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(ArcDial::staticMetaObject.className())) return nullptr;
    auto* dial = qobject_cast<ArcDial*>(object);
    return dial ? new AccessibleArcDial(dial) : nullptr;
}

}  // namespace

void InstallArcDialAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ArcDialFactory);
        return true;
    }();
    (void)installed;
}
