import setuptools
setuptools.setup(name=NAME, install_requires=REQUIRES + ["x"])
