#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

struct EditorContext;

// The effects the editor knows (the built-in list "octave"), which one is selected, and
// the algorithm image loaded last: the effect list shows it, the effect window takes
// its parameter addresses from the image, and the upload sends the image.
class EffectCatalogue : public QObject {
    Q_OBJECT

public:
    // The algorithm number required when the list's first entry names none.
    static constexpr unsigned kBuiltinAlgorithmNumber = 14;

    explicit EffectCatalogue(EditorContext& context, QObject* parent = nullptr);

    // Reads the built-in list; the first entry's number is the algorithm the editor
    // requires on the pedal.
    void load();

    const QStringList& names() const { return names_; }
    unsigned requiredAlgorithm() const { return requiredAlgorithm_; }

    int selectedIndex() const { return selected_; }
    // Selects an entry (-1: none); nothing is loaded yet.
    void select(int index);
    // Selects the entry the pedal reports by its number; false, with a message, when the
    // number names no entry, and then nothing is selected.
    bool selectReported(const QString& effectNumberText);

    // Loads the selected entry's image; false when none is selected or it cannot be loaded.
    bool loadSelected();
    // Loads the image of the effect named; false, with a message, when there is none, and
    // then the effect loaded before stays the loaded one.
    bool loadImage(const QString& effectName);

    // The effect whose image was loaded last, and that image's lines (line 0 is the
    // image in hexadecimal text).
    const QString& loadedName() const { return loadedName_; }
    const QStringList& imageLines() const { return imageLines_; }
    QString imageText() const { return imageLines_.isEmpty() ? QString() : imageLines_.first(); }

signals:
    void namesChanged();
    void selectionChanged(int index);

private:
    void log(const QString& text) const;

    EditorContext& context_;
    QStringList names_;
    unsigned requiredAlgorithm_ = kBuiltinAlgorithmNumber;
    int selected_ = -1;
    QString loadedName_;
    QStringList imageLines_;
};
