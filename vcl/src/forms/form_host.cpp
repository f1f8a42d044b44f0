/*
 * Keeps one pointer to the installed host, without owning it; removing a replaced host changes
 * nothing.
 */
#include "forms/form_host_p.h"

namespace {

FormHost *installed = nullptr;

} // namespace

void InstallFormHost(FormHost *host) noexcept
{
    installed = host;
}

void RemoveFormHost(const FormHost *host) noexcept
{
    if (installed == host)
        installed = nullptr;
}

FormHost *CurrentFormHost() noexcept
{
    return installed;
}
