#include "unprivileged.h"

#include <grp.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// The user and group "nobody".
constexpr uid_t kNobody = 65534;

// Root's effective ids and groups, given back at the end of the scope
// however it is left.
class RootRestored {
public:
    RootRestored() : gid_(::getegid())
    {
        const int count = ::getgroups(0, nullptr);
        groups_.resize(count > 0 ? std::size_t(count) : 0);
        if (count > 0 && ::getgroups(count, groups_.data()) != count)
            throw std::runtime_error("getgroups failed");
    }
    ~RootRestored()
    {
        // The saved user is still root, so each of these succeeds.
        [[maybe_unused]] const int user = ::seteuid(0);
        [[maybe_unused]] const int group = ::setegid(gid_);
        [[maybe_unused]] const int groups = ::setgroups(groups_.size(), groups_.data());
    }
    RootRestored(const RootRestored &) = delete;
    RootRestored &operator=(const RootRestored &) = delete;

private:
    gid_t gid_;
    std::vector<gid_t> groups_;
};

} // namespace

std::string RunUnprivileged(std::function<std::string()> body)
{
    if (::geteuid() != 0)
        return body();
    const RootRestored restored;
    if (::setgroups(0, nullptr) != 0 || ::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0)
        throw std::runtime_error("cannot become nobody");
    return body();
}
