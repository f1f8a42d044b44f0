#pragma once
// Components: objects with an owner that destroys them, and a name that is
// unique among the components of that owner.

#include "vcl/sysutils.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;

    TComponent *Owner() const noexcept { return owner_; }

    const String &Name() const noexcept { return name_; }
    // Empty, or an ASCII identifier unique among the owner's components
    // regardless of letter case; otherwise EComponentError and the old name stays.
    void SetName(const String &NewName);

    int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
    TComponent *Components(int Index) const { return components_.at(static_cast<std::size_t>(Index)); }
    // The owned component with this name, compared without regard to ASCII
    // case; null for the empty name or when there is none.
    TComponent *FindComponent(const String &AName) const noexcept;

protected:
    // Destroys the owned components, last to first.
    void DestroyComponents();

    // Runs after the name has changed.
    virtual void NameChanged(const String &OldName) { (void)OldName; }

private:
    void Insert(TComponent *component);
    void Remove(TComponent *component) noexcept;
    void ForgetName(const TComponent *component) noexcept;

    TComponent *owner_ = nullptr;
    String name_;
    // Creation order. Destroyed last to first.
    std::vector<TComponent *> components_;
    // The named ones among them, by name without regard to ASCII case:
    // names are unique among them in that sense, so a name finds one.
    struct NameHash {
        std::size_t operator()(const String &name) const noexcept;
    };
    struct NameEqual {
        bool operator()(const String &a, const String &b) const noexcept { return SameText(a, b); }
    };
    std::unordered_map<String, TComponent *, NameHash, NameEqual> byName_;
};

// An ASCII letter or "_" first, then ASCII letters, digits and "_".
bool IsValidIdent(std::string_view text) noexcept;
