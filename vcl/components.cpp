/*
 * Keeps components in an ownership tree: a component enters its owner's list on construction, and
 * deleting it first deletes all it owns, then takes it off that list. Names identify components
 * within one owner, so SetName checks a new name against its siblings before storing it.
 */
#include "vcl/components.h"

#include <algorithm>

TComponent::TComponent(TComponent *AOwner)
{
    if (AOwner)
        AOwner->Insert(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_)
        owner_->Remove(this);
}

void TComponent::DestroyComponents()
{
    // A component may destroy others on its way out (a windowed control its
    // children), and each removes itself from this list.
    while (!components_.empty())
        delete components_.back();
}

void TComponent::Insert(TComponent *component)
{
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::Remove(TComponent *component) noexcept
{
    // DestroyComponents deletes the last entry first, so searching from the back finds it at once.
    // std::next(it).base() is the forward iterator to the element that it points at.
    auto it = std::find(components_.rbegin(), components_.rend(), component);
    if (it != components_.rend())
        components_.erase(std::next(it).base());
    component->owner_ = nullptr;
}

TComponent *TComponent::FindComponent(const String &AName) const noexcept
{
    if (AName.empty())
        return nullptr;
    for (TComponent *component : components_)
        if (SameText(component->name_, AName))
            return component;
    return nullptr;
}

void TComponent::SetName(const String &NewName)
{
    if (NewName == name_)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("''" + NewName + "'' is not a valid component name");
    // A new name that SameText treats as equal to the old one skips the search, which would find
    // this component itself.
    if (owner_ && !SameText(NewName, name_) && owner_->FindComponent(NewName))
        throw EComponentError("A component named " + NewName + " already exists");
    String old = std::move(name_);
    name_ = NewName;
    NameChanged(old);
}

bool IsValidIdent(std::string_view text) noexcept
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || !letter(text.front()))
        return false;
    return std::all_of(text.begin() + 1, text.end(), [&](char c) { return letter(c) || digit(c); });
}
