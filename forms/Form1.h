// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanning/ScanItem.h"

#include <QLine>
#include <QMainWindow>
#include <array>
#include <vector>

class AniPushButton;
class ClickBounce;
class QAction;
class QCloseEvent;
class QMenu;

// The main window: title, light-yellow ruled background, the four season
// buttons and the File and ? menus.
class PageStore;

class Form1 : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 729;  // pixels
    static constexpr int ClientHeight = 498; // pixels, below the menu bar

    // One element of the grid's line collection, in twips.
    struct GridLine {
        int index;
        int x1, y1, x2, y2;
    };
    static const std::vector<GridLine> &Line2();

    // The running program's main window (null before it is created).
    static Form1 *Instance();

    // The colouring window it opens leaves its pages in `pages`, which
    // outlives the window.
    explicit Form1(PageStore &pages);
    ~Form1() override;

    // Load: refuses a second copy, centres the window, shows it. Returns
    // false when the program ends instead.
    bool Load();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Reasons for closing handed to Form1_QueryUnload.
    static constexpr int vbFormControlMenu = 0;
    static constexpr int vbAppWindows = 2;

    void BuildMenus();
    void BuildSeasonButtons();
    void Wire();
    // What one-switch scanning goes through: the seasons from the top,
    // then the File menu's "Esci".
    ScanItems ScanTop();

    // Handlers.
    void AniPushButton1_Press(qint16 index);
    void mnuia_Click();
    void mnuid_Click();
    // Closing the main window, whatever the reason: non-zero cancel keeps it open.
    void Form1_QueryUnload(int &cancel, int unloadMode);

    QMenu *mnufile = nullptr;
    QAction *mnufilea = nullptr;
    QMenu *mnuin = nullptr;
    QAction *mnuia = nullptr;
    QAction *sep = nullptr;
    QAction *mnuid = nullptr;
    QWidget *client_ = nullptr;
    std::array<AniPushButton *, 4> seasonButtons_{};
    // A double click's second, on the page a season's click opened.
    ClickBounce *clickBounce_ = nullptr;
    PageStore &pages_;
};
