// Sample installation files of the archive stack: small texts that show the layer order.
#include "support/sample_install.hpp"

namespace krv::test {

void add_sample_base_files(SampleFiles& files) {
  files.data.push_back({"sample\\readme.txt", to_bytes("Synthetic sample archive k7data.mpq.\n")});
  files.data.push_back({"sample\\layers.txt", to_bytes("from k7data.mpq\n")});
  files.exp.push_back({"sample\\layers.txt", to_bytes("from k7exp.mpq\n")});
  files.chr.push_back({"sample\\char.txt", to_bytes("Synthetic sample archive k7char.mpq.\n")});
  files.patch.push_back({"sample\\layers.txt", to_bytes("from patch_k7.mpq\n")});
  files.patch.push_back({"sample\\stored.txt", to_bytes("stored without compression\n"), false});
}

}  // namespace krv::test
