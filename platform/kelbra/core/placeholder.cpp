// Keeps the kernel target non-empty until its first algorithm lands.
namespace kelbra {
int core_version() noexcept;
int core_version() noexcept { return 1; }
}  // namespace kelbra
