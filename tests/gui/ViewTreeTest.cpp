// Views in frames and containers: ownership, mouse and key routing, redraw of
// dirty views, tooltips, control edit gestures.
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using namespace VSTGUI;
using guitest::idleUntil;
using guitest::OffscreenFrame;
using guitest::ProbeView;

namespace {

using Log = std::vector<std::string>;

// A bitmap that reports its destruction.
class TrackedBitmap : public CBitmap {
public:
    TrackedBitmap(bool* destroyed) : CBitmap(4, 4), destroyed(destroyed) {}
    ~TrackedBitmap() override { *destroyed = true; }

private:
    // Not owned: the destructor writes through it, so the bool must outlive the bitmap.
    bool* destroyed;
};

// --- Ownership ---------------------------------------------------------------

TEST(Ownership, ViewsGoWithTheFrameAndContainersTakeTheirChildren)
{
    // Declared before the frame and so destroyed after it: a view that dies with the frame still
    // finds its flag.
    bool a = false, b = false, inner = false;
    OffscreenFrame frame(100, 100);
    frame->addView(new ProbeView(CRect(0, 0, 10, 10), "a", nullptr, &a));
    auto* container = new CViewContainer(CRect(20, 20, 80, 80), frame.get());
    container->addView(new ProbeView(CRect(0, 0, 10, 10), "inner", nullptr, &inner));
    frame->addView(container);
    frame->addView(new ProbeView(CRect(0, 0, 10, 10), "b", nullptr, &b));
    // "a", the container and "b" count; "inner" belongs to the container and is not among them.
    EXPECT_EQ(frame->getNbViews(), 3);
    EXPECT_TRUE(frame->isChild(container));
    // Without the second argument isChild looks at direct children; with true it also searches
    // inside containers.
    EXPECT_FALSE(frame->isChild(container->getView(0)));
    EXPECT_TRUE(frame->isChild(container->getView(0), true));
    // No view was forgotten by hand, so the three flags can be set only if addView took over the
    // creator's reference and the container passes the release on to its child.
    frame.release();
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_TRUE(inner);
}

TEST(Ownership, RemovedViewSurvivesAndCanBeAddedAgain)
{
    bool destroyed = false;
    OffscreenFrame frame(100, 100);
    auto* view = new ProbeView(CRect(0, 0, 10, 10), "v", nullptr, &destroyed);
    frame->addView(view);
    // With no second argument the reference goes back to the caller, who must forget the view or
    // add it somewhere again.
    EXPECT_TRUE(frame->removeView(view));
    EXPECT_FALSE(frame->isChild(view));
    EXPECT_FALSE(view->isAttached());
    EXPECT_EQ(view->getFrame(), nullptr);
    EXPECT_FALSE(destroyed);

    frame->addView(view); // shown again: the frame owns it once more
    EXPECT_TRUE(view->isAttached());
    EXPECT_EQ(view->getFrame(), frame.get());
    // The refused call must leave the reference count alone: one removeView and one forget are
    // enough below to destroy the view.
    EXPECT_FALSE(frame->addView(view)) << "a view is held once";
    frame->removeView(view);
    // The frame goes first, to show that a removed view does not depend on it any more.
    frame.release();
    EXPECT_FALSE(destroyed) << "the removed view belongs to its holder";
    view->forget();
    EXPECT_TRUE(destroyed);
}

TEST(Ownership, RemoveWithForgetAndRemoveAllRelease)
{
    bool a = false, b = false;
    OffscreenFrame frame(100, 100);
    auto* va = new ProbeView(CRect(0, 0, 10, 10), "a", nullptr, &a);
    frame->addView(va);
    frame->addView(new ProbeView(CRect(0, 0, 10, 10), "b", nullptr, &b));
    // With true the frame also drops its reference. It was the last one, so va dangles from here
    // on and the flag alone may be read.
    frame->removeView(va, true);
    EXPECT_TRUE(a);
    frame->removeAll();
    EXPECT_TRUE(b);
    EXPECT_EQ(frame->getNbViews(), 0);
}

TEST(Ownership, BitmapGoesWithItsLastUser)
{
    bool destroyed = false;
    auto* bitmap = new TrackedBitmap(&destroyed);
    OffscreenFrame frame(100, 100);
    auto* first = new CView(CRect(0, 0, 10, 10));
    auto* second = new CView(CRect(10, 0, 20, 10));
    // Unlike addView, setBackground adds a reference of its own. The count goes from 1 at creation
    // to 4 after the three calls, and to 3 once the creator forgets.
    first->setBackground(bitmap);
    second->setBackground(bitmap);
    frame->setBackground(bitmap);
    bitmap->forget(); // the creator's reference
    EXPECT_EQ(bitmap->getNbReference(), 3);
    frame->addView(first);
    frame->addView(second);
    // From here the count falls by one at a time: 2 when the first view is deleted, 1 when the
    // second gives up its background, 0 when the frame goes.
    frame->removeView(first, true);
    EXPECT_FALSE(destroyed);
    second->setBackground(nullptr);
    EXPECT_FALSE(destroyed);
    frame.release();
    EXPECT_TRUE(destroyed);
}

TEST(Ownership, ModalViewIsReleasedOnceWhateverEndsIt)
{
    bool destroyed = false;
    OffscreenFrame frame(100, 100);
    auto* modal = new ProbeView(CRect(0, 0, 50, 50), "modal", nullptr, &destroyed);
    // setModalView takes its own reference and leaves the caller's in place, so a modal view needs
    // a forget that a view given to addView does not.
    EXPECT_TRUE(frame->setModalView(modal));
    auto* other = new CView(CRect());
    EXPECT_FALSE(frame->setModalView(other)) << "one modal view at a time";
    // A refused view stays with the caller and would leak without this.
    other->forget();
    EXPECT_EQ(frame->getModalView(), modal);
    EXPECT_TRUE(frame->isChild(modal));
    frame->setModalView(nullptr);
    EXPECT_FALSE(frame->isChild(modal));
    EXPECT_FALSE(destroyed) << "the caller's reference remains";
    frame->setModalView(modal);
    // Now the frame holds the last reference, and the modal state is ended by the frame's own end
    // instead of by setModalView(nullptr).
    modal->forget();
    frame.release();
    EXPECT_TRUE(destroyed);
}

// --- Mouse routing -----------------------------------------------------------

class Routing : public ::testing::Test {
protected:
    // "below" and "above" overlap from (60,60) to (110,110). In frame coordinates "inner" covers
    // (110,10) to (130,30), because the container starts at (100,0). Nothing lies at (190,190).
    Routing() : frame(200, 200)
    {
        below = new ProbeView(CRect(10, 10, 110, 110), "below", &log);
        above = new ProbeView(CRect(60, 60, 160, 160), "above", &log);
        container = new CViewContainer(CRect(100, 0, 200, 50), frame.get());
        inner = new ProbeView(CRect(10, 10, 30, 30), "inner", &log);
        container->addView(inner);
        // The order of adding is the stacking order: a view added later lies over the earlier ones
        // and is asked first.
        frame->addView(below);
        frame->addView(above);
        frame->addView(container);
    }

    void press(CCoord x, CCoord y, long buttons = kLButton)
    {
        // The mouse handlers take the point by non-const reference, so they need a variable, and
        // whatever they change in it stays in this copy.
        CPoint p(x, y);
        frame->onMouseDown(p, buttons);
    }
    void move(CCoord x, CCoord y, long buttons = kLButton)
    {
        CPoint p(x, y);
        frame->onMouseMoved(p, buttons);
    }
    void release(CCoord x, CCoord y, long buttons = kLButton)
    {
        CPoint p(x, y);
        frame->onMouseUp(p, buttons);
    }

    // Must stand before the frame: members are destroyed in reverse order, and the views hold a
    // pointer to this log for as long as the frame keeps them.
    Log log;
    OffscreenFrame frame;
    // The frame owns these views; after removeView with true the pointer dangles.
    ProbeView* below;
    ProbeView* above;
    CViewContainer* container;
    ProbeView* inner;
};

TEST_F(Routing, TopmostViewUnderThePointerGetsThePress)
{
    // (70,70) lies in both overlapping views. The last number in a log line is the button mask: 2
    // for the left button, here with Shift added, 18.
    press(70, 70, kLButton | kShift);
    press(20, 20, kRButton);
    // Views get the point in the coordinates of their parent, not their own: the container's
    // origin (100,0) is taken off, giving 15,15, while "above" was told 70,70 although it starts
    // at (60,60).
    press(115, 15);  // inside the container, over its child at (10..30) local
    // No release came between these presses, so a new press is routed by its position even while
    // an earlier one is still held.
    press(190, 190); // nothing there
    EXPECT_EQ(log, (Log{"above down 70,70 18", "below down 20,20 8", "inner down 15,15 2"}));
}

TEST_F(Routing, DisabledAndTransparentViewsLetThePressThrough)
{
    // A disabled view is skipped without being asked, so "above" leaves no line in the log for
    // this press.
    above->setMouseEnabled(false);
    press(70, 70);
    above->setMouseEnabled(true);
    // From here "above" refuses its presses, and its transparency decides whether the search goes
    // on to the views beneath.
    above->downAnswer = kMouseEventNotHandled;
    press(75, 75); // opaque and not handled: stops here
    above->setTransparency(true);
    press(80, 80); // transparent and not handled: the view below gets it
    EXPECT_EQ(log,
              (Log{"below down 70,70 2", "above down 75,75 2", "above down 80,80 2", "below down 80,80 2"}));
}

TEST_F(Routing, PressedViewCapturesMovesAndReleaseUntilUp)
{
    // The handled press makes "below" the target of moves and releases until the button comes up,
    // wherever the pointer is.
    press(20, 20);
    move(150, 150); // over "above", far outside "below"
    move(-5, 300);  // outside the frame
    release(-5, 300);
    move(150, 150, 0); // no capture any more: hovering sends no moves
    press(120, 20);
    // Capture works through a container as well: (190,45) is outside "inner" but still arrives
    // less the container's origin, as 90,45.
    move(190, 45);
    release(190, 45);
    EXPECT_EQ(log,
              (Log{"below down 20,20 2", "below moved 150,150 2", "below moved -5,300 2", "below up -5,300 2",
                   "inner down 20,20 2", "inner moved 90,45 2", "inner up 90,45 2"}));
}

TEST_F(Routing, PressWithoutMovesWantedIsNotCaptured)
{
    // This answer takes the press, so no other view is asked, but declines what follows: the move
    // to (30,30) is not delivered although it is inside the view.
    below->downAnswer = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    press(20, 20);
    move(30, 30);
    release(30, 30);
    EXPECT_EQ(log, (Log{"below down 20,20 2"}));
}

TEST_F(Routing, ModalViewAloneGetsTheMouse)
{
    auto* modal = new ProbeView(CRect(0, 150, 50, 200), "modal", &log);
    frame->setModalView(modal);
    // Over "below" but outside the modal view: the press is swallowed, not passed to the views
    // beneath.
    press(20, 20);
    press(10, 160);
    frame->setModalView(nullptr);
    // Ends the creator's reference, the last one now that the frame has let go of the view.
    modal->forget();
    press(20, 20);
    EXPECT_EQ(log, (Log{"modal down 10,160 2", "below down 20,20 2"}));
}

TEST_F(Routing, WheelGoesToTheViewUnderThePointer)
{
    frame->onWheel(CPoint(70, 70), 1.0f, 0);
    frame->onWheel(CPoint(115, 15), -2.0f, 0);
    // False tells the caller that no view used the wheel, here because none lies at that point.
    EXPECT_FALSE(frame->onWheel(CPoint(190, 190), 1.0f, 0));
    // "above" is under the pointer, but its inherited handling of the axis overload turns down the
    // horizontal axis, so nothing is logged.
    EXPECT_FALSE(frame->onWheel(CPoint(70, 70), kMouseWheelAxisX, 1.0f, 0))
        << "the default view takes only the vertical wheel";
    EXPECT_EQ(log, (Log{"above wheel 1", "inner wheel -2"}));
}

TEST_F(Routing, ClickGivesKeyboardFocusToViewsThatWantIt)
{
    VstKeyCode a{'a', 0, 0};
    // The frame answers -1 for a key nobody took and 1 for one that was used.
    EXPECT_EQ(frame->onKeyDown(a), -1) << "no focus yet";
    below->setWantsFocus(true);
    inner->setWantsFocus(true);
    press(20, 20);
    release(20, 20);
    EXPECT_EQ(frame->getFocusView(), below);
    EXPECT_EQ(frame->onKeyDown(a), 1);
    // The fields are character, virtual code and modifiers, so a key without a character has 0 in
    // front.
    VstKeyCode tab{0, static_cast<unsigned char>(vst::VKEY_TAB), 0};
    EXPECT_EQ(frame->onKeyDown(tab), 1);
    // Tab goes on to the next view that wants focus: "above" does not and is passed over, and the
    // search goes down into the container to reach "inner".
    EXPECT_EQ(frame->getFocusView(), inner);
    press(190, 190); // on nothing: the focus goes
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(frame->onKeyDown(a), -1);
    // Focus is given before the press is delivered, and the old view loses it before the new one
    // gains it. The Tab that moved the focus leaves no key line.
    EXPECT_EQ(log, (Log{"below focus", "below down 20,20 2", "below up 20,20 2", "below key a",
                        "below unfocus", "inner focus", "inner unfocus"}));
}

TEST_F(Routing, ViewThatWantsFocusGetsItEvenWithoutTakingThePress)
{
    below->setWantsFocus(true);
    // Focus must not depend on the answer to the press: a view may refuse the mouse and still want
    // the keys.
    below->downAnswer = kMouseEventNotHandled;
    press(20, 20);
    EXPECT_EQ(frame->getFocusView(), below);
    press(190, 190);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(Routing, RemovingTheFocusViewTakesTheFocusAway)
{
    below->setWantsFocus(true);
    press(20, 20);
    release(20, 20);
    // The view is deleted while it has the focus. The frame has to clear its pointer, or the key
    // below would go to a dead object.
    frame->removeView(below, true);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    VstKeyCode a{'a', 0, 0};
    EXPECT_EQ(frame->onKeyDown(a), -1);
}

TEST_F(Routing, ViewRemovedDuringItsPressGetsNoMoreEvents)
{
    press(20, 20);
    // Deletes the view that has captured the mouse. The move and the release lie where it was, so
    // a capture kept by the frame would call into freed memory.
    frame->removeView(below, true);
    move(30, 30);
    release(30, 30);
    EXPECT_EQ(log, (Log{"below down 20,20 2"}));
}

// --- Controls ----------------------------------------------------------------

class CountingListener : public CControlListener {
public:
    // std::to_string writes six decimals, which is why the tests expect texts such as "changed
    // 0.250000".
    void valueChanged(CControl* c) override { events.push_back("changed " + std::to_string(c->getValue())); }
    void controlBeginEdit(CControl*) override { events.push_back("listener begin"); }
    void controlEndEdit(CControl*) override { events.push_back("listener end"); }
    // One list for the three callbacks, so that a test can check their order as well as their
    // number.
    std::vector<std::string> events;
};

TEST(Control, EditGesturesReachListenerAndEditorWithTheTag)
{
    OffscreenFrame frame(50, 50);
    CountingListener listener;
    auto* control = new CControl(CRect(0, 0, 10, 10), &listener, 7);
    frame->addView(control);
    // A gesture is reported twice: to the listener, which gets the control, and to the frame's
    // editor, which gets the tag. The control must be in a frame for the second.
    control->beginEdit();
    EXPECT_TRUE(control->isEditing());
    control->endEdit();
    EXPECT_FALSE(control->isEditing());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"listener begin", "listener end"}));
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 7", "end 7"}));
    EXPECT_EQ(frame->getKnobMode(), kLinearMode);
}

TEST(Control, CtrlClickSetsTheDefaultWithinAGesture)
{
    OffscreenFrame frame(50, 50);
    CountingListener listener;
    auto* control = new CControl(CRect(0, 0, 10, 10), &listener, 3);
    frame->addView(control);
    control->setDefaultValue(0.25f);
    // setValue does not call the listener, so this 0.9 leaves no "changed" line in the events
    // compared below.
    control->setValue(0.9f);
    control->setDirty(false);
    EXPECT_FALSE(control->checkDefaultValue(kLButton));
    // The buttons must be the left one with Control and nothing else; Shift on top makes it
    // another click.
    EXPECT_FALSE(control->checkDefaultValue(kLButton | kControl | kShift));
    EXPECT_TRUE(control->checkDefaultValue(kLButton | kControl));
    EXPECT_FLOAT_EQ(control->getValue(), 0.25f);
    // The change lies between begin and end, so that it belongs to one complete gesture.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"listener begin", "changed 0.250000", "listener end"}));
    EXPECT_EQ(frame.editor.events, (std::vector<std::string>{"begin 3", "end 3"}));
}

TEST(Control, DirtyTestFollowsValueAndFlag)
{
    CControl control(CRect(0, 0, 10, 10));
    control.setValue(0.5f);
    EXPECT_TRUE(control.isDirty()) << "value differs from the old value";
    // For a control this also brings the old value up to the current one. Clearing the flag alone
    // would leave it dirty, since 0.5 would still differ from the old value.
    control.setDirty(false);
    EXPECT_FALSE(control.isDirty());
    EXPECT_FLOAT_EQ(control.getOldValue(), 0.5f);
    // The values are equal now, so the flag alone makes the control dirty.
    control.setDirty(true);
    EXPECT_TRUE(control.isDirty());
    control.setDirty(false);
    control.setValue(1.5f);
    // setValue keeps 1.5 although it is out of range; bounceValue brings it back to the limit 1.0
    // and returns true because it had to.
    EXPECT_TRUE(control.bounceValue());
    EXPECT_FLOAT_EQ(control.getValue(), 1.0f);
    // The type test goes up through the base classes and does not match a class derived from this
    // one.
    EXPECT_TRUE(control.isTypeOf("CControl"));
    EXPECT_TRUE(control.isTypeOf("CView"));
    EXPECT_FALSE(control.isTypeOf("CKnob"));
}

// --- Redraw ------------------------------------------------------------------

TEST(Redraw, IdleDrawsDirtyViewsOverWhatLiesBeneath)
{
    OffscreenFrame frame(60, 40);
    frame->setBackgroundColor(kBlueCColor);
    auto* left = new ProbeView(CRect(0, 0, 20, 20), "left", nullptr);
    auto* right = new ProbeView(CRect(30, 0, 50, 20), "right", nullptr);
    right->color = kGreenCColor;
    frame->addView(left);
    frame->addView(right);
    // Views start out dirty, so the first idle draws them without a setDirty.
    frame->idle();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 1);
    PixelImage image = frame->getImage();
    EXPECT_EQ(image.pixel(5, 5), kRedCColor);
    EXPECT_EQ(image.pixel(35, 5), kGreenCColor);
    EXPECT_EQ(image.pixel(25, 30), kBlueCColor);

    frame->idle();
    EXPECT_EQ(left->draws, 1) << "nothing dirty, nothing drawn";
    right->color = kWhiteCColor;
    // A changed member is not noticed by itself; the view has to be marked, and then it alone is
    // drawn.
    right->setDirty(true);
    frame->idle();
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 2);
    EXPECT_EQ(frame->getImage().pixel(35, 5), kWhiteCColor);

    // A view moved away: its old place shows the background again.
    right->setViewSize(CRect(30, 20, 50, 40));
    // Two places need drawing after the move: the one left, at (30,0), and the new one, at
    // (30,20).
    frame->idle();
    image = frame->getImage();
    EXPECT_EQ(image.pixel(35, 5), kBlueCColor);
    EXPECT_EQ(image.pixel(35, 25), kWhiteCColor);
}

TEST(Redraw, ViewThatDoesNotCleanItselfIsDrawnOncePerChange)
{
    // A plain view whose draw leaves the dirty flag alone.
    class Lazy : public CView {
    public:
        using CView::CView;
        void draw(CDrawContext*) override { ++draws; }
        int draws = 0;
    };
    OffscreenFrame frame(20, 20);
    auto* lazy = new Lazy(CRect(0, 0, 10, 10));
    frame->addView(lazy);
    frame->idle();
    // The draw above does not call setDirty(false), so the frame has to clear the flag itself;
    // otherwise this second idle would draw again.
    frame->idle();
    EXPECT_EQ(lazy->draws, 1);
    lazy->setDirty(true);
    frame->idle();
    frame->idle();
    EXPECT_EQ(lazy->draws, 2);
}

TEST(Redraw, ControlWhoseOldValueLagsIsDrawnUntilItCatchesUp)
{
    // Like a meter easing towards its value: each draw moves the old value one step.
    class Easing : public CControl {
    public:
        using CControl::CControl;
        void draw(CDrawContext*) override
        {
            ++draws;
            // Quarters are exact in binary, so the steps land on 0.25, 0.5, 0.75 and 1 without
            // rounding.
            const float step = 0.25f;
            setOldValue(oldValue + (value > oldValue ? step : -step));
            // Snaps to the value when close enough. A tiny difference left over would keep the
            // control dirty, and the steps would swing around the value for ever.
            if (std::abs(value - oldValue) < 1e-6f)
                setOldValue(value);
        }
        int draws = 0;
    };
    OffscreenFrame frame(20, 20);
    auto* control = new Easing(CRect(0, 0, 10, 10));
    control->setValue(0.0f);
    control->setOldValue(0.0f);
    frame->addView(control);
    // Lets the control settle before counting. A draw with both values at 0 steps down to -0.25,
    // and the next one comes back to 0.
    for (int i = 0; i < 10; ++i)
        frame->idle();
    const int first = control->draws;
    control->setValue(1.0f);
    for (int i = 0; i < 10; ++i)
        frame->idle();
    // Four quarter steps lead from 0 to 1. If the frame called setDirty(false) after a draw, the
    // old value would jump to the end and one draw would be all.
    EXPECT_EQ(control->draws - first, 4);
}

TEST(Redraw, ContainerDrawsItsChildrenInItsOwnCoordinates)
{
    OffscreenFrame frame(100, 100);
    frame->setBackgroundColor(kBlackCColor);
    auto* container = new CViewContainer(CRect(40, 40, 90, 90), frame.get());
    container->setBackgroundColor(kBlueCColor);
    auto* child = new ProbeView(CRect(5, 5, 15, 15), "child", nullptr);
    container->addView(child);
    frame->addView(container);
    const PixelImage image = frame->renderImage();
    EXPECT_EQ(image.pixel(45, 45), kRedCColor);
    // Right and bottom edges are exclusive: the child spans 45 to 55 in the frame, so 54 is its
    // last pixel and 55 already shows the container.
    EXPECT_EQ(image.pixel(54, 54), kRedCColor);
    EXPECT_EQ(image.pixel(55, 55), kBlueCColor);
    EXPECT_EQ(image.pixel(39, 39), kBlackCColor);
    // The point is in the coordinates the view's own size uses, those of its container: the
    // child's corner (5,5) becomes 40 + 5 = 45, not 50.
    CPoint p(5, 5);
    child->localToFrame(p);
    EXPECT_EQ(p, CPoint(45, 45));
    EXPECT_EQ(child->getFrameRect(), CRect(45, 45, 55, 55));
}

TEST(Redraw, FrameBackgroundBitmapAndTransparentChildren)
{
    OffscreenFrame frame(20, 10);
    auto* background = new CBitmap(20, 10);
    {
        // The block ends the painting context before the bitmap is handed to the frame.
        COffscreenContext paint(nullptr, background, true);
        paint.setFillColor(kYellowCColor);
        paint.fillRect(CRect(0, 0, 20, 10));
    }
    frame->setBackground(background);
    background->forget();
    // A view with no drawing of its own shows the frame's background.
    frame->addView(new CView(CRect(0, 0, 10, 10)));
    EXPECT_EQ(frame->renderImage().pixel(5, 5), kYellowCColor);
}

TEST(Redraw, TransparentFrameShowsItsColourWhereAViewWas)
{
    OffscreenFrame frame(20, 10);
    frame->setTransparency(true);
    frame->setBackgroundColor(kBlueCColor);
    // Drawing this bitmap covers nothing, so the frame's colour has to be painted first or old
    // pixels would stay.
    auto* background = new CBitmap(20, 10); // all transparent
    frame->setBackground(background);
    background->forget();
    auto* view = new ProbeView(CRect(0, 0, 10, 10), "v", nullptr);
    frame->addView(view);
    EXPECT_EQ(frame->renderImage().pixel(5, 5), kRedCColor);
    // The removal itself must mark the place for redrawing, as no view is left there to be dirty.
    frame->removeView(view, true);
    frame->idle();
    EXPECT_EQ(frame->getImage().pixel(5, 5), kBlueCColor) << "no trace of the removed view";
}

TEST(Redraw, ImpossibleSizesAreRefused)
{
    OffscreenFrame frame(20, 10);
    EXPECT_FALSE(frame->setSize(0, 10));
    EXPECT_FALSE(frame->setSize(100000, 10)) << "beyond what an image can hold";
    CRect size;
    frame->getSize(size);
    // A refused size changes nothing, not even the dimension that was acceptable.
    EXPECT_EQ(size, CRect(0, 0, 20, 10));
    EXPECT_TRUE(frame->setSize(30, 15));
    EXPECT_EQ(frame->renderImage().getWidth(), 30);

    // The constructor cannot refuse a size as setSize does: the frame exists and takes views, but
    // has no valid image.
    OffscreenFrame huge(100000, 100000);
    huge->addView(new ProbeView(CRect(0, 0, 10, 10), "v", nullptr));
    huge->idle(); // nothing to draw on, and no crash
    EXPECT_FALSE(huge->getImage().isValid());
}

// --- Tooltips ----------------------------------------------------------------

TEST(Tooltip, ShowsTheTextAfterTheDelayAndHidesOnPress)
{
    OffscreenFrame frame(200, 120);
    frame->setBackgroundColor(kBlackCColor);
    auto* view = new ProbeView(CRect(10, 10, 60, 40), "tip", nullptr);
    // An array and not a pointer, so that sizeof gives the whole length with the ending zero. The
    // last character takes two bytes in UTF-8.
    const char text[] = "Threshold\nbelow 0 dB \xc3\xa9";
    view->setAttribute(kCViewTooltipAttribute, sizeof text, text);
    frame->addView(view);
    frame->addView(new ProbeView(CRect(100, 10, 150, 40), "none", nullptr));
    // Makes itself the frame's mouse observer on construction, so the plain onMouseMoved calls
    // below are enough to drive it.
    auto* tooltips = new CTooltipSupport(frame.get(), 100);
    EXPECT_EQ(frame->getMouseObserver(), tooltips);

    CPoint over(20, 20);
    frame->onMouseMoved(over, 0);
    frame->idle();
    EXPECT_FALSE(tooltips->isShowing()) << "before the delay";
    // Waits with frame idles, as the delay is checked there. A failure stops the test, since what
    // follows needs the box.
    ASSERT_TRUE(idleUntil(
        frame.get(), [&] { return tooltips->isShowing(); }, 2000));
    EXPECT_EQ(tooltips->getShownText(), std::string(text));

    // The box is drawn over the views, below and right of the pointer, and
    // holds two lines.
    const CView* box = frame->getOverlayView();
    ASSERT_NE(box, nullptr);
    // A copy, because the rectangle is used again after the press, when the box is gone.
    const CRect r = box->getViewSize();
    EXPECT_GT(r.top, over.v);
    EXPECT_GE(r.left, over.h);
    EXPECT_GT(r.height(), 24);
    const PixelImage image = frame->getImage();
    EXPECT_EQ(image.pixel(r.right - 2, r.bottom - 2), (CColor{255, 255, 225, 255}));
    EXPECT_GT(guitest::litPixels(image, CColor{255, 255, 225, 255}).size(), 0u);

    CPoint p(20, 20);
    frame->onMouseDown(p, kLButton);
    frame->onMouseUp(p, kLButton);
    // The press hides the box, and this idle repaints what it covered.
    frame->idle();
    EXPECT_FALSE(tooltips->isShowing());
    EXPECT_EQ(frame->getOverlayView(), nullptr);
    EXPECT_EQ(frame->getImage().pixel(r.right - 2, r.bottom - 2), kBlackCColor)
        << "the box's place is drawn again";

    // A view without the attribute shows nothing.
    CPoint other(120, 20);
    frame->onMouseMoved(other, 0);
    // Waits three times the delay, long enough for a box to have shown if one were coming.
    EXPECT_FALSE(idleUntil(
        frame.get(), [&] { return tooltips->isShowing(); }, 300));
}

// The box goes below what it keeps clear of, else above, right or left,
// near the pointer along the other axis, and always inside the frame.
TEST(Tooltip, BoxGoesWhereItCoversNothingOfItsControl)
{
    // The box is 100 by 40 and keeps a gap of 4. Below: left 150 + 4 = 154, top 150 + 4 = 154.
    // Above: top 240 - 4 - 40 = 196. Near the right edge 380 + 4 would end at 484, so left is
    // pulled back to 300. Beside a control of full height, left is 100 + 4 = 104 or 300 - 4 - 100
    // = 196, and the top follows the pointer, 280 being pulled back to 260.
    const CRect frame(0, 0, 400, 300);
    struct Case {
        const char* what;
        CRect avoid;
        CPoint pointer;
        CRect box;
    } cases[] = {
        {"room below", CRect(100, 100, 200, 150), CPoint(150, 120), CRect(154, 154, 254, 194)},
        {"at the bottom: above", CRect(100, 240, 200, 290), CPoint(150, 250), CRect(154, 196, 254, 236)},
        {"pointer near the right edge", CRect(330, 100, 390, 150), CPoint(380, 120),
         CRect(300, 154, 400, 194)},
        {"full height, left: right of it", CRect(10, 0, 100, 300), CPoint(50, 280),
         CRect(104, 260, 204, 300)},
        {"full height, right: left of it", CRect(300, 0, 390, 300), CPoint(350, 20), CRect(196, 20, 296, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CRect box = CTooltipSupport::placeBox(100, 40, c.avoid, c.pointer, frame);
        EXPECT_EQ(box, c.box);
        EXPECT_FALSE(box.rectOverlap(c.avoid));
    }
    // Nowhere to go: inside the frame all the same.
    const CRect box = CTooltipSupport::placeBox(100, 40, CRect(-5, -5, 405, 305), CPoint(390, 290), frame);
    // The area to avoid is larger than the frame, so an overlap is accepted; the box is neither
    // shrunk nor pushed out.
    EXPECT_EQ(box.getWidth(), 100);
    EXPECT_EQ(box.getHeight(), 40);
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 400 && box.bottom <= 300);
}

TEST(Tooltip, LongTextsWrapBetweenWords)
{
    // Six units a character, so the width of 60 holds ten. "aaa bbb ccc" would need 66 and breaks
    // before "ccc"; "two spaces" needs exactly 60 and stays whole. A word longer than the limit
    // gets a line to itself uncut, runs of spaces become one, and an empty text still gives one
    // line.
    const auto sixEach = [](const std::string& s) { return static_cast<CCoord>(6 * s.size()); };
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb ccc dddd", {"aaa bbb", "ccc dddd"}},
        {"aaa\nbbb ccc", {"aaa", "bbb ccc"}},
        {"a xxxxxxxxxxxxxxxxxx b", {"a", "xxxxxxxxxxxxxxxxxx", "b"}},
        {"two  spaces", {"two spaces"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTooltipSupport::wrapLines(c.text, 60, sixEach), c.lines);
    }
}

TEST(Tooltip, LeavingTheViewOrRemovingItHidesTheBox)
{
    OffscreenFrame frame(200, 120);
    auto* view = new ProbeView(CRect(10, 10, 60, 40), "tip", nullptr);
    view->setAttribute(kCViewTooltipAttribute, 4, "tip");
    frame->addView(view);
    auto* tooltips = new CTooltipSupport(frame.get(), 20);
    CPoint over(20, 20);
    frame->onMouseMoved(over, 0);
    ASSERT_TRUE(idleUntil(
        frame.get(), [&] { return tooltips->isShowing(); }, 2000));
    CPoint away(100, 100);
    frame->onMouseMoved(away, 0);
    // The move itself hides the box; no idle is needed in between.
    EXPECT_FALSE(tooltips->isShowing());

    frame->onMouseMoved(over, 0);
    ASSERT_TRUE(idleUntil(
        frame.get(), [&] { return tooltips->isShowing(); }, 2000));
    frame->removeView(view, true);
    // No mouse event announces the removal, so the tooltip has to learn of it from the frame and
    // let go of the deleted view before the next idle.
    EXPECT_FALSE(tooltips->isShowing());
    frame->idle();
}

// --- Attributes --------------------------------------------------------------

TEST(Attributes, StoredAsBytesAndAskedWithASize)
{
    CView view(CRect(0, 0, 1, 1));
    long size = 0;
    EXPECT_FALSE(view.getAttributeSize(kCViewTooltipAttribute, size));
    // The size counts the ending zero: five letters and one more byte.
    EXPECT_TRUE(view.setAttribute(kCViewTooltipAttribute, 6, "hello"));
    EXPECT_TRUE(view.getAttributeSize(kCViewTooltipAttribute, size));
    EXPECT_EQ(size, 6);
    char small[3];
    long got = 0;
    // A buffer too small is refused, but the size needed still comes back, so the caller can try
    // again with enough room.
    EXPECT_FALSE(view.getAttribute(kCViewTooltipAttribute, sizeof small, small, got));
    EXPECT_EQ(got, 6);
    char text[16];
    EXPECT_TRUE(view.getAttribute(kCViewTooltipAttribute, sizeof text, text, got));
    EXPECT_STREQ(text, "hello");
    // Pins the number, so that code which passes it directly finds the same attribute.
    EXPECT_EQ(kCViewTooltipAttribute, static_cast<CViewAttributeID>(0x63767474));
    EXPECT_TRUE(view.removeAttribute(kCViewTooltipAttribute));
    EXPECT_FALSE(view.getAttributeSize(kCViewTooltipAttribute, size));
}

} // namespace
