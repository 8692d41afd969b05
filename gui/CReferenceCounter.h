// Reference counting of the kit's objects (views, bitmaps, fonts, contexts).
//
// An object starts with one reference, its creator's. remember() adds one,
// forget() drops one and deletes the object when none is left. Containers
// take over the reference of a view passed to addView; a CView remembers the
// bitmaps it draws and forgets them when it goes.
#pragma once

namespace VSTGUI {

class CReferenceCounter {
public:
    CReferenceCounter() = default;
    virtual ~CReferenceCounter() = default;

    CReferenceCounter(const CReferenceCounter&) : nbReference(1) {}
    CReferenceCounter& operator=(const CReferenceCounter&) { return *this; }

    virtual void remember() { ++nbReference; }
    virtual void forget()
    {
        if (--nbReference == 0)
            delete this;
    }
    long getNbReference() const { return nbReference; }

private:
    long nbReference = 1;
};

// Answer of CBaseObject::notify.
enum CMessageResult {
    kMessageUnknown = 0,
    kMessageNotified = 1,
};

class CBaseObject : public CReferenceCounter {
public:
    // A message from another object; a short text such as "Idle".
    virtual CMessageResult notify(CBaseObject* sender, const char* message) { return kMessageUnknown; }
};

} // namespace VSTGUI
