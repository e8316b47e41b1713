// Qt 6.4's editable text boxes crash when asked to paste a clipboard that holds no data
// at all, which is what the clipboard gives when no program owns it (Ctrl+V, Shift+Insert,
// a middle click). A text box made from this template refuses such a paste and takes
// every other one as usual.
#pragma once

#include <QMimeData>

namespace mofu {

template <class TextBox>
class PasteGuarded : public TextBox {
  public:
    using TextBox::TextBox;

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return HoldsData(source) && TextBox::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (HoldsData(source)) TextBox::insertFromMimeData(source);
    }

  private:
    static bool HoldsData(const QMimeData* source) {
        return source && !source->formats().isEmpty();
    }
};

}  // namespace mofu
