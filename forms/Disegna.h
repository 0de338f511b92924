// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/CanvasHistory.h"
#include "platform/imaging/FillAreas.h"
#include "platform/imaging/Picture.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <optional>

class AniPushButton;
class CanvasCursor;
class ImageControl;
class QFrame;
class QPushButton;
class RovingFocus;

// The colouring window. Its own surface is the canvas: a persistent image of
// the client area, cleared to the background and the window's picture
// whenever a picture is assigned, in which every press fills an area. The
// palette, the bars and the bottom bar lie over it as child controls.
class Disegna : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 730;
    static constexpr int ClientHeight = 517;
    // The part of the canvas the bars leave in view, where the keyboard
    // cursor moves.
    static constexpr QRect VisibleRect{25, 25, 503, 431};
    // The page of a picture that is no season's.
    static constexpr int NoSeason = CanvasHistory::NoKey;

    // The loaded window; the first use loads it, and its Load restarts the
    // drawing. Unload destroys it: the next Get loads afresh.
    static Disegna *Get();
    static bool IsLoaded();
    static void Unload();

    // The history of the page open and of the pages left earlier in this
    // run: it outlives the window, which goes on unload.
    static CanvasHistory &History();

    // Assigning a picture, even the one the window has, clears all fills
    // and starts a new page: what was done before can no longer be taken
    // back. The page left is kept for its season, and the last page left of
    // the new page's season comes back as its one change to take back.
    void SetPicture(Picture picture, int season = NoSeason);
    Picture GetPicture() const { return picture_; }

    // The canvas as the screen shows it between the bars, with the control
    // that lies over it.
    QImage VisibleCanvas();

    // A Colour as &H00BBGGRR.
    quint32 FillColor() const { return fillColor_; }
    // 0 solid, 1 transparent.
    int FillStyle() const { return fillStyle_; }
    // The colour of a pixel of the persistent image as &H00BBGGRR; -1 outside it.
    qint64 Point(float x, float y) const;
    const QImage &PersistentImage() const { return image_; }

    // The areas a press in view can fill, numbered in the keyboard's
    // jump order; kept until the canvas changes.
    const Platform::FillAreas &Areas();
    // Italian words for a colour of the canvas: "rosso" for the current
    // colour, "rossa" for an area; empty for a colour that has no name.
    static QString ColourWord(QRgb rgb);
    static QString AreaWord(QRgb rgb);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Disegna();
    ~Disegna() override;

    void BuildControls();
    void Wire();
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
    void PaintPicture();
    // Keeps the page for its season, as the window leaves it.
    void LeavePage();
    void Repaint(const QRect &changed); // a change of the canvas, to the screen
    // The keyboard cursor to the first pixel of the area `step` areas on.
    void JumpToArea(int step);
    QString DescribeCursor();

    QImage image_;
    Picture picture_;
    int season_ = NoSeason;
    quint32 fillColor_ = 0x000000;
    int fillStyle_ = 1;
    CanvasHistory &history_ = History(); // this page's fills and restarts, the pages kept
    // False while the canvas is known to be the clean page: just after the
    // picture was painted, before any fill, undo or redo.
    bool mayDiffer_ = false;

    std::array<QWidget *, 3> picture2_{};
    QFrame *frame1_ = nullptr;
    QFrame *frame2_ = nullptr;
    std::array<ImageControl *, 15> pencils_{}; // by control number - 1; 14 unused
    ImageControl *image14_ = nullptr;
    ImageControl *image17_ = nullptr;
    ImageControl *picture1_ = nullptr;
    QPushButton *command1_ = nullptr;
    QPushButton *command2_ = nullptr;
    AniPushButton *aniPushButton1_ = nullptr;
    CanvasCursor *canvasCursor_ = nullptr;
    RovingFocus *palette_ = nullptr; // the pencils as one keyboard stop
    std::optional<Platform::FillAreas> areas_;
    qint64 areasKey_ = 0; // the canvas's cache key when the areas were found
};
