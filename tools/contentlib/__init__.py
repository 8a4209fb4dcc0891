"""The parts of tools/make-content: descriptions under content/src/ become files under content/."""
