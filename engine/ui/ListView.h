#pragma once
// A scroll view that lines its items up, top to bottom (vertical) or left to right
// (horizontal), with a margin between them. Items are widgets; a default item is a copy of the
// item model. Item positions are recomputed whenever the items change and once per frame, so
// an item resized or rescaled after being added still lines up.
#include <sys/types.h>

#include <vector>

#include "ui/ScrollView.h"

namespace eng {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    static ListView* create();
    bool init() override;
    std::string getTypeName() const override { return "ListView"; }

    // The widget copied by pushBackDefaultItem (kept, not shown).
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return model_.get(); }
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    // Null when out of range.
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const { return items_; }
    // -1 when the widget is not an item.
    ssize_t getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    Gravity getGravity() const { return gravity_; }

    // Lines the items up now.
    void doLayout();
    void requestDoLayout() { doLayout(); }
    void forceDoLayout() { doLayout(); }

    // Widgets added as children become items; other nodes go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const DrawState& parent) override;
    ListView* clone() const { return static_cast<ListView*>(Widget::clone()); }

protected:
    Widget* createCloneInstance() const override { return ListView::create(); }
    void copySpecialProperties(const Widget* model) override;
    void copyClonedChildren(const Widget* model) override;

private:
    void addItemAt(Widget* item, size_t index, int z);
    std::vector<Widget*> items_;  // also children of the inner container
    RefPtr<Widget> model_;
    float margin_ = 0.f;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
};

}  // namespace eng
