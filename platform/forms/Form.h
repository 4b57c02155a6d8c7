#pragma once
// A form: a top-level window of the game, borderless and kept out of the taskbar, or (the one
// exception) a framed dialog. Forms are loaded at first use, kept in the collection of loaded
// forms, and unloaded by the game.
//
// The borderless windows that only show pictures bypass the window manager, so that they stand
// exactly where the game puts them, also over a taskbar's reserved edge. The one window that
// takes the keyboard is the window manager's like any other program's, only undecorated: the
// window manager gives it the keys and takes them away by its own rules, and shows it as active
// exactly when it has them.

#include "platform/forms/AccessiblePart.h"
#include "platform/forms/AccessibleRole.h"
#include "platform/forms/Canvas.h"
#include "platform/forms/PaintWait.h"
#include "platform/forms/SpareForms.h"
#include "platform/forms/WindowStep.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QEventLoop;

namespace forms {

class PictureBox;

enum class FormStyle {
    Borderless,    // pictures only; bypasses the window manager
    KeyboardPanel, // borderless, takes the keyboard; managed by the window manager
    FixedDialog,
};

// Whether an unloaded form of this kind is kept for the next load, with its native window
// (SpareForms.h).
enum class WindowReuse { PerLoad, KeepForNextLoad };

// Mouse button codes as the handlers receive them.
constexpr int LeftButton = 1;
constexpr int RightButton = 2;
constexpr int MiddleButton = 4;

class Form : public Canvas, private WindowStep::Window {
    Q_OBJECT
public:
    explicit Form(const QString& name, FormStyle style = FormStyle::Borderless,
                  WindowReuse reuse = WindowReuse::PerLoad);
    ~Form() override;

    QString Name() const { return objectName(); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

    bool IsBorderless() const { return style_ != FormStyle::FixedDialog; }

    // How a screen reader presents the window: its role, and a name that says what the window
    // is or, for a balloon or a counter, what it shows. A new name is announced as a change.
    AccessibleRole GetAccessibleRole() const { return accessibleRole_; }
    void SetAccessibleRole(AccessibleRole role) { accessibleRole_ = role; }
    void SetAccessibleText(const QString& text);
    // The parts a picture shows, in order, for a screen reader's review; none by default.
    const std::vector<AccessiblePart>& AccessibleParts() const { return accessibleParts_; }
    void SetAccessibleParts(std::vector<AccessiblePart> parts) {
        accessibleParts_ = std::move(parts);
    }

    // Visible as the game last set it. The window itself follows at the next processing of
    // events (see WindowStep.h): isVisible() says whether it is mapped now.
    bool VisibleAsSet() const { return step_.visibleAsSet(); }
    // Maps or unmaps the window. A window made visible is exposed and painted at the next
    // processing of events, before anything else is handled.
    void SetVisible(bool visible);
    // Shows the window on top of the others; a window already shown is raised. Like a window made
    // visible, it is mapped and painted at the next processing of events, which waits for that
    // (a bounded wait, with no user input handled meanwhile): windows shown one after another
    // are waited for once.
    void Show();
    // Shows the window modal and returns when it is hidden or unloaded.
    void ShowModal();
    void Hide() { SetVisible(false); }
    // Qt's show(), hide() and setVisible() come here too, so that a form shown by the toolkit's
    // own calls takes the same path as one shown by Show or SetVisible.
    void setVisible(bool visible) override;

    // Runs the query-unload handler (which may cancel) and the unload handler, takes the form out
    // of the loaded collection, hides it and frees its handles. The object is deleted at the next
    // processing of events, or kept for the next load of its kind (WindowReuse).
    void Unload();
    // A kept form loaded again: as a new form of its kind is, with new handles, in the loaded
    // collection, and hidden.
    void Reload();
    bool IsUnloaded() const { return unloaded_; }

    // An action that runs when the form is unloaded or destroyed; a later action of the same key
    // replaces the earlier one.
    void SetUnloadCleanup(const std::string& key, std::function<void(Form&)> action);

    // Adds a picture-box child control; null when the name is already in use.
    PictureBox* AddPictureBox(const QString& name);
    PictureBox* PictureBoxNamed(const QString& name) const;
    QWidget* ControlNamed(const QString& name) const;

protected:
    // The form as a new one of its kind is: a kept form's constructor calls it, and each load of
    // the kept form again.
    virtual void Design() {}
    virtual void QueryUnload(bool& cancel, int reason);
    virtual void OnUnload() {}
    virtual void MouseDown(int button, int shift, float x, float y);
    // The window system asks to close the window (the window manager's close, Alt+F4): the form
    // is unloaded unless a form overrides this.
    virtual void CloseRequested() { Unload(); }

    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void applyShape(const QRegion* shape) override;
    void setOutline(const QRegion& outline) override;
    void surfaceChanged(const QRect& area) override;
    QRect placement() const override;
    void place(const QRect& pixels) override;

private:
    // What the window step asks of its window.
    QWidget& widget() override { return *this; }
    void mapNow(bool visible) override;
    void placeNow(const QRect& pixels) override;
    bool standsAt(const QRect& pixels) const override;
    // Where the window stands as it was last placed.
    QRect standing() const { return onOwnRow_ ? onOwnRow_->place : Canvas::placement(); }
    void shapeNow(const QRegion* shape) override { Canvas::applyShape(shape); }
    void resizeImage() override { resizeSurface(); }
    bool showsImageAlone() const override;
    bool mayHoldHide() const override { return !unloaded_ && modalLoop_ == nullptr; }
    QRect outlineBox() const override;
    QRegion outlineShape() const override { return outline(); }
    void paintImage(QPainter& painter, const QRect& area) const override {
        paintSurface(painter, area);
    }

    void prepareNativeWindow();
    // Puts a borderless window's top edge on the device row its place asks for (TaskbarRows.h).
    void standOnDeviceRow(const QRect& pixels);
    void runUnloadCleanups();

    QString tag_;
    FormStyle style_;
    WindowReuse reuse_;
    AccessibleRole accessibleRole_;
    std::vector<AccessiblePart> accessibleParts_;
    bool nativePrepared_ = false;
    bool unloaded_ = false;
    // The device row the window's last place asks for, where the toolkit's row is not it.
    std::optional<int> deviceTop_;
    // The place and the device row the window stands on while that row is its own: the toolkit
    // then reads back a logical place a row beside the one asked for.
    struct OwnRow {
        QRect place;
        int row;
    };
    std::optional<OwnRow> onOwnRow_;
    WindowStep step_{*this};
    QEventLoop* modalLoop_ = nullptr;
    std::map<std::string, std::function<void(Form&)>> unloadCleanups_;
};

// Takes the pictures hidden a moment ago off the screen now (see WindowStep.h): the program is
// about to wait.
inline void FinishHeldHides() {
    WindowStep::FinishHeldHides();
}

// The loaded forms, in the order they were loaded (a snapshot).
std::vector<Form*> LoadedForms();

// The loaded instance of a form class, loading it on first use.
template <typename F> F& Load() {
    for (Form* form : LoadedForms())
        if (auto* found = dynamic_cast<F*>(form))
            return *found;
    if (QObject* kept = detail::TakeSpare(typeid(F))) {
        auto* spare = static_cast<F*>(kept);
        spare->Reload();
        return *spare;
    }
    return *new F();
}

template <typename F> bool IsLoaded() {
    for (Form* form : LoadedForms())
        if (dynamic_cast<F*>(form) != nullptr)
            return true;
    return false;
}

} // namespace forms
