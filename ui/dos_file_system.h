#pragma once
// The drive, directory and file list boxes see the disk through the DOS
// layer: DOS names, aliases for long host names, the drive table.

#include "zorpel/dos/state.h"
#include "zorpel/forms/file_system.h"

namespace zorpel::ui {

class DosFileSystemView final : public forms::FileSystemView {
  public:
    explicit DosFileSystemView(const dos::DosState& state) : state_(state) {}

    std::vector<char> drives() const override;
    char current_drive() const override;
    std::optional<std::string> current_dir(char drive) const override;
    std::optional<std::string> resolve_dir(std::string_view path) const override;
    std::vector<std::string> list_dirs(std::string_view dos_dir) const override;
    std::vector<std::string> list_files(std::string_view dos_dir,
                                        std::string_view pattern) const override;

  private:
    const dos::DosState& state_;
};

}  // namespace zorpel::ui
