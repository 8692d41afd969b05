/*
 * Keeps a map from platform buttons to the views that draw them, and passes button clicks on to
 * the frame's views. buttonCreated enters a button and buttonDestroyed erases it; in between, its
 * view is null while it is not shown. show and hide switch that view as the button changes, and
 * removed hides whatever is left. The host keeps a reference of its own to each view, besides the
 * frame's.
 */
#include "gui/CNativeButtonHost.h"

#include "gui/CFrame.h"
#include "gui/CNativeButtonView.h"

#include <cstring>
#include <vector>

namespace VSTGUI {

namespace {

// Offers the command to container's views, latest (topmost) first and
// children before their container; true once one took it.
bool offerCommand(CViewContainer* container, CNativeCommand& command)
{
    std::vector<CView*> list;
    for (long i = container->getNbViews() - 1; i >= 0; --i)
        list.push_back(container->getView(i));
    // A view may remove others while it handles the command; these references keep the listed
    // pointers valid until the loop is over.
    for (CView* v : list)
        v->remember();
    bool taken = false;
    for (CView* v : list) {
        if (taken)
            break;
        // When no child takes the command, the container falls through to its own notify below.
        if (auto* c = dynamic_cast<CViewContainer*>(v); c && offerCommand(c, command))
            taken = true;
        else if (v->notify(&command, kMsgNativeCommand) == kMessageNotified)
            taken = true;
    }
    for (CView* v : list)
        v->forget();
    return taken;
}

} // namespace

CNativeButtonHost::CNativeButtonHost() : CView(CRect(0, 0, 0, 0))
{
    bVisible = false;
    bMouseEnabled = false;
}

CNativeButtonHost::~CNativeButtonHost()
{
    for (auto& [button, view] : views)
        if (view) {
            view->detach();
            view->forget();
        }
}

CNativeButtonHost* CNativeButtonHost::of(CFrame* frame)
{
    if (!frame)
        return nullptr;
    for (long i = 0; i < frame->getNbViews(); ++i) {
        auto* host = dynamic_cast<CNativeButtonHost*>(frame->getView(i));
        // A host that has been through removed shows nothing any more, so it is passed over even
        // if still listed.
        if (host && !host->detached)
            return host;
    }
    auto* host = new CNativeButtonHost();
    frame->addView(host);
    return host;
}

CNativeButtonView* CNativeButtonHost::viewOf(const platform::NativeButton& button) const
{
    const auto it = views.find(&button);
    return it == views.end() ? nullptr : it->second;
}

void CNativeButtonHost::show(platform::NativeButton& button)
{
    CFrame* frame = getFrame();
    if (detached || !frame || viewOf(button))
        return;
    auto* view = new CNativeButtonView(&button);
    view->remember(); // the host's reference; the frame takes the first
    frame->addView(view);
    views[&button] = view;
}

void CNativeButtonHost::hide(platform::NativeButton& button)
{
    const auto it = views.find(&button);
    if (it == views.end() || !it->second)
        return;
    CNativeButtonView* view = it->second;
    // Cleared before the view is removed, so that a nested viewOf or hide finds no view instead of
    // one on its way out.
    it->second = nullptr;
    view->detach();
    if (auto* parent = dynamic_cast<CViewContainer*>(view->getParentView()))
        parent->removeView(view, true);
    // The host's reference keeps the view alive through the removal above, so it is dropped last.
    view->forget();
}

void CNativeButtonHost::buttonCreated(platform::NativeButton& button)
{
    // The button's reference to the host, given back in buttonDestroyed.
    remember();
    views[&button] = nullptr;
    if (button.visible())
        show(button);
}

void CNativeButtonHost::buttonDestroyed(platform::NativeButton& button)
{
    hide(button);
    views.erase(&button);
    // This may be the last reference and delete the host, so no member may be used after it.
    forget();
}

void CNativeButtonHost::buttonChanged(platform::NativeButton& button)
{
    CNativeButtonView* view = viewOf(button);
    if (button.visible() && !view)
        show(button);
    else if (!button.visible() && view)
        hide(button);
    else if (view)
        view->update();
}

void CNativeButtonHost::buttonCommand(int id, int code)
{
    CFrame* frame = getFrame();
    if (detached || !frame)
        return;
    CNativeCommand command(id, code);
    // Keeps the frame alive if a view's answer to the command drops the other references to it.
    frame->remember();
    offerCommand(frame, command);
    frame->forget();
}

bool CNativeButtonHost::removed(CView* parent)
{
    // Out of the frame: the buttons show nowhere from now on.
    detached = true;
    std::vector<const platform::NativeButton*> shown;
    for (auto& [button, view] : views)
        if (view)
            shown.push_back(button);
    // hide changes map entries and removes views, so it runs over a separate list and not inside
    // the walk through the map.
    for (const platform::NativeButton* b : shown)
        hide(*const_cast<platform::NativeButton*>(b));
    return CView::removed(parent);
}

bool CNativeButtonHost::isTypeOf(const char* s) const
{
    return (s && std::strcmp(s, "CNativeButtonHost") == 0) || CView::isTypeOf(s);
}

} // namespace VSTGUI
