// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas/Canvas.h"
#include "page/PageDocument.h"
#include "platform/imaging/Picture.h"
#include "scanning/ScanItem.h"

#include <QWidget>
#include <array>
#include <memory>

class AniPushButton;
class Announcer;
class ImageControl;
class PageStore;
class QFrame;
class PushButton;
class RovingFocus;
class ScanDrawing;
class ShapeControl;

// The colouring window. Its surface is the canvas, lying under every
// control: the black bars frame the part of the drawing in view, the pencil
// palette stands at the right, and the bottom bar holds the print button,
// "Ricomincia", the current-colour indicator and the back button.
class Disegna : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 730;
    static constexpr int ClientHeight = 517;

    // The loaded window; the first use loads it, and its Load restarts the
    // drawing. Unload destroys it: the next Get loads afresh. The pages it
    // leaves go to `pages`, which outlives it.
    static Disegna *Get(PageStore &pages);
    // The loaded window, or null.
    static Disegna *Loaded();
    static bool IsLoaded();
    static void Unload();

    // The window's picture: assigning one, even the one it has, clears all
    // fills (the canvas keeps the page left for its season).
    void SetPicture(Picture picture, int season = PageDocument::NoSeason);
    Picture GetPicture() const;

    // The window's surface, and the page it shows.
    Canvas *TheCanvas() const { return canvas_; }
    PageDocument *Page() const { return page_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Disegna(PageStore &pages);
    ~Disegna() override;

    void BuildControls(PageStore &pages);
    void Wire();
    // What one-switch scanning goes through: the drawing, the pencils in
    // small groups from the top, the bottom bar's buttons from the left.
    ScanItems ScanTop();
    ImageControl *Pencil(int controlNumber) const; // 1 to 13 and 15

    // Handlers.
    void Form_Load();
    void Form_MouseDown(int button, int shift, float x, float y);
    void Image_Click(int controlNumber);
    void Command1_Click();
    void Picture1_Click();
    void Command2_Click();
    void AniPushButton1_Press(qint16 index);
    void PrintForm();

    PageDocument *page_ = nullptr;
    Canvas *canvas_ = nullptr;
    std::array<QWidget *, 3> picture2_{};
    QFrame *frame1_ = nullptr;
    QFrame *frame2_ = nullptr;
    std::array<ImageControl *, 15> pencils_{}; // by control number - 1; 14 unused
    ImageControl *image14_ = nullptr;
    ImageControl *image17_ = nullptr;
    ShapeControl *shape1_1_ = nullptr;
    ImageControl *picture1_ = nullptr;
    PushButton *command1_ = nullptr;
    PushButton *command2_ = nullptr;
    AniPushButton *aniPushButton1_ = nullptr;
    RovingFocus *palette_ = nullptr; // the pencils as one keyboard stop
    Announcer *announcer_ = nullptr; // what a screen reader says of each step
    std::unique_ptr<ScanDrawing> drawingScan_;
};
