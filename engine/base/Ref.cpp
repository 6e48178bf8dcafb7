/*
 * Counts references and puts off destruction: an object whose count reaches zero is queued in the
 * pool and deleted by drain. Counts and lists have no lock, so they must not be used from several
 * threads at once.
 */
#include "base/Ref.h"

#include <cassert>

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) AutoreleasePool::instance().scheduleDelete(this);
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::scheduleDelete(Ref* object) {
    // An object can reach zero, be retained and reach zero again before a drain; the flag keeps it
    // in doomed_ once, so it is deleted once.
    if (object->pendingDelete_) return;
    object->pendingDelete_ = true;
    doomed_.push_back(object);
}

void AutoreleasePool::drain() {
    // A destructor that calls drain returns here; the outer loop picks up whatever it queued.
    if (draining_) return;
    draining_ = true;
    // Destroying an object may release others (a node its children): loop until stable.
    while (!objects_.empty() || !doomed_.empty()) {
        std::vector<Ref*> objects;
        // Swapped out because releases and destructors may append to the pool's lists, which would
        // invalidate a loop over them.
        objects.swap(objects_);
        for (Ref* o : objects) o->release();
        std::vector<Ref*> doomed;
        doomed.swap(doomed_);
        for (Ref* o : doomed) {
            // Cleared before the test, so that a revived object can be queued again later.
            o->pendingDelete_ = false;
            if (o->refCount_ == 0) delete o;  // revived objects (retained again) live on
        }
    }
    draining_ = false;
}

}  // namespace eng
