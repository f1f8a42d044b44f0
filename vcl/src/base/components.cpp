/*
 * Keeps a tree of owned components and finds them by name. A component enters its owner's list in
 * its constructor and leaves it in its destructor, after destroying what it owns itself. SetName
 * keeps the owner's name table in step with the names, and Remove drops the entry of a component
 * that goes.
 */
#include "vcl/components.h"

#include "layout/ascii.h"

#include <algorithm>

std::size_t TComponent::NameHash::operator()(const String &name) const noexcept
{
    // FNV-1a over the name in ASCII lower case, so that names SameText
    // finds equal hash alike.
    std::size_t hash = 14695981039346656037u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(layout::AsciiLower(c))) * 1099511628211u;
    return hash;
}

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

// Deletes the last component first. The loop ends because the destructor of each one calls Remove
// on this owner, which shortens the list.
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
    // Searched from the back, where DestroyComponents deletes, so that the component is found
    // there at the first step.
    auto it = std::find(components_.rbegin(), components_.rend(), component);
    if (it != components_.rend())
        components_.erase(std::next(it).base());
    ForgetName(component);
    component->owner_ = nullptr;
}

void TComponent::ForgetName(const TComponent *component) noexcept
{
    if (component->name_.empty())
        return;
    if (auto it = byName_.find(component->name_); it != byName_.end() && it->second == component)
        byName_.erase(it);
}

TComponent *TComponent::FindComponent(const String &AName) const noexcept
{
    if (AName.empty())
        return nullptr;
    const auto it = byName_.find(AName);
    return it == byName_.end() ? nullptr : it->second;
}

void TComponent::SetName(const String &NewName)
{
    if (NewName == name_)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("''" + NewName + "'' is not a valid component name");
    if (owner_ && !SameText(NewName, name_) && owner_->FindComponent(NewName))
        throw EComponentError("A component named " + NewName + " already exists");
    // A change of case only, such as edit1 to Edit1, leaves the table as it is: the entry already
    // leads to this component.
    if (owner_ && !SameText(NewName, name_)) {
        // Entered first: if that fails, nothing has changed.
        if (!NewName.empty())
            owner_->byName_.emplace(NewName, this);
        // Looks up the old name in name_, so it has to come before the assignment below.
        owner_->ForgetName(this);
    }
    String old = std::move(name_);
    name_ = NewName;
    NameChanged(old);
}

// ASCII only: Edit_1 passes, while 1Edit and the empty text do not.
bool IsValidIdent(std::string_view text) noexcept
{
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || !letter(text.front()))
        return false;
    return std::all_of(text.begin() + 1, text.end(), [&](char c) { return letter(c) || digit(c); });
}
